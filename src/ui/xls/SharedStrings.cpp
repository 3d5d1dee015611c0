// A workbook's shared-string table and its SST records.

#include "SharedStrings.h"

#include "Biff.h"
#include "XlsWriter.h"

#include <QByteArrayView>
#include <QHash>

#include <algorithm>
#include <cstring>

namespace zm::xls {

using namespace biff;

// A pooled entry carries its own length: 3 bytes of head plus one or two bytes a character, so
// "Total" takes 8 bytes compressed and 13 as UTF-16.
quint32 SharedStrings::entrySize(const char* p) {
    quint16 cch;
    std::memcpy(&cch, p, 2);
    return 3 + quint32(cch) * ((p[2] & 1) ? 2 : 1);
}

// Sizes run 1024, 2048 and so on; they must stay powers of two because size - 1 serves as the
// mask. Entries are known to be unique, so they are placed again without comparing, and their
// indexes don't change.
void SharedStrings::growTable() {
    std::vector<quint32> bigger(std::max<size_t>(1024, table_.size() * 2), 0);
    const size_t mask = bigger.size() - 1;
    for (size_t i = 0; i < offsets_.size(); ++i) {
        const char* p = pool_.constData() + offsets_[i];
        size_t slot = qHash(QByteArrayView(p, entrySize(p))) & mask;
        while (bigger[slot])
            slot = (slot + 1) & mask;
        bigger[slot] = quint32(i + 1);
    }
    table_.swap(bigger);
}

quint32 SharedStrings::add(const QString& text, int& width) {
    ++refs_;
    const QString s = text.size() > kMaxCellText ? text.left(kMaxCellText) : text;
    bool compressed = true;
    width = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u > 0xFF)
            compressed = false;
        if (!isThaiMark(u))
            ++width;
    }
    // The candidate is built in the pool's own form, so that equal texts can be found by comparing
    // bytes.
    scratch_.resize(3);
    put16(scratch_.data(), quint16(s.size()));
    scratch_[2] = compressed ? 0 : 1;
    appendChars(scratch_, s, compressed);

    // At most half the slots are used, so a probe always meets a free one. The first call grows
    // the empty table to 1024 before the mask is taken.
    if ((offsets_.size() + 1) * 2 > table_.size())
        growTable();
    const size_t mask = table_.size() - 1;
    size_t slot = qHash(QByteArrayView(scratch_)) & mask;
    while (table_[slot]) {
        const quint32 i = table_[slot] - 1;
        const char* p = pool_.constData() + offsets_[i];
        if (entrySize(p) == quint32(scratch_.size()) &&
            std::memcmp(p, scratch_.constData(), scratch_.size()) == 0)
            return i;
        slot = (slot + 1) & mask;
    }
    const quint32 index = quint32(offsets_.size());
    offsets_.push_back(quint32(pool_.size()));
    pool_.append(scratch_);
    table_[slot] = index + 1;
    return index;
}

// A string's length and flags never part; when its characters run on into
// a CONTINUE record, that record starts with the flags byte again. Every
// eighth-or-so string is indexed in EXTSST by its position.
void SharedStrings::appendRecords(QByteArray& g) const {
    // The step keeps EXTSST to 128 entries at most: 1000 strings are indexed every 8th, 2000 every
    // 16th.
    const quint32 unique = quint32(offsets_.size());
    const quint32 perBucket = std::max<quint32>(8, (unique + 127) / 128);
    QByteArray ext(2, '\0');
    put16(ext.data(), quint16(perBucket));

    // An offset, not a pointer, because appending may move g's buffer.
    qsizetype recordStart = g.size();
    auto beginRecord = [&](quint16 type) {
        recordStart = g.size();
        char h[4];
        put16(h, type);
        put16(h + 2, 0);
        g.append(h, 4);
    };
    auto finishRecord = [&]() {
        put16(g.data() + recordStart + 2, quint16(g.size() - recordStart - 4));
    };
    auto room = [&]() { return kMaxRecordData - int(g.size() - recordStart - 4); };

    beginRecord(RecSST);
    char counts[8];
    put32(counts, refs_);
    put32(counts + 4, unique);
    g.append(counts, 8);

    for (quint32 i = 0; i < unique; ++i) {
        const char* p = pool_.constData() + offsets_[i];
        quint16 cch;
        std::memcpy(&cch, p, 2);
        const int charSize = (p[2] & 1) ? 2 : 1;
        // Length, flags and the first character must fit together; an empty string needs only its
        // 3 bytes.
        if (room() < 3 + (cch ? charSize : 0)) {
            finishRecord();
            beginRecord(RecContinue);
        }
        // Stream position and offset within the record, header included. The position is right
        // only while g is the start of the stream.
        if (i % perBucket == 0) {
            char e[8];
            put32(e, quint32(g.size()));
            put16(e + 4, quint16(g.size() - recordStart));
            put16(e + 6, 0);
            ext.append(e, 8);
        }
        g.append(p, 3);
        const char* chars = p + 3;
        int left = cch * charSize;
        for (;;) {
            // Rounded down to whole characters: 7 bytes of room take 6 bytes of UTF-16.
            const int take = std::min(left, room() / charSize * charSize);
            g.append(chars, take);
            chars += take;
            left -= take;
            if (left == 0)
                break;
            finishRecord();
            beginRecord(RecContinue);
            g.append(char(p[2] & 1));
        }
    }
    finishRecord();
    appendRecord(g, RecExtSST, ext);
}

// The reference count stays. Indexes already given out refer to the written records, so nothing
// may be added after this.
void SharedStrings::release() {
    pool_ = QByteArray();
    offsets_ = {};
    table_ = {};
}

} // namespace zm::xls

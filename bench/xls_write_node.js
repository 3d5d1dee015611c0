// The npm package xlsx (SheetJS) writing the same workbook as bench/xls_write.cpp:
// 70,000 rows x 14 columns of text, numbers and dates as Excel 97-2003 (BIFF8),
// in two sheets because a BIFF8 sheet holds 65,536 rows.
//
//   node xls_write_node.js <node_modules dir> <output.xls> <rows>
// Prints one line of JSON: times in seconds and the peak resident memory.

const path = require('path');
const fs = require('fs');
const XLSX = require(path.join(process.argv[2], 'xlsx'));
const out = process.argv[3];
const rows = parseInt(process.argv[4] || '70000', 10);

const products = ['ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)', 'กิ๊ฟล๊อกลวดหนาม',
  'คอนกรีตผสมเสร็จ 240 ksc', 'หิน 3/4', 'ทราย', 'Sikament F2', 'Plastocrete 907'];
const pad6 = (n) => String(n).padStart(6, '0');
const day0 = new Date(2020, 0, 1);
const day1 = new Date(2021, 0, 1);
const addDays = (d, n, h = 0, m = 0) =>
  new Date(d.getFullYear(), d.getMonth(), d.getDate() + n, h, m, 0);

// The same values as bigRow() in xls_write.cpp.
function row(r) {
  return [
    'DK64-' + pad6(r),
    addDays(day0, r % 1500),
    products[r % products.length],
    'ลูกค้า ' + (r % 997) + ' จำกัด',
    (r % 41) * 0.25,
    r % 7 === 3 ? null : -((r * 37) % 100000) / 100,
    r,
    (r % 13) * 1000.125,
    (r % 5) + ' ksc',
    addDays(day1, r % 365, r % 24, r % 60),
    r * 1e6 + 0.5,
    'ล็อต ' + (r % 300),
    -(r % 19),
    'หมายเหตุ ' + r,
  ];
}
const captions = [];
for (let c = 0; c < 14; ++c) captions.push('คอลัมน์ ' + (c + 1));
const money = [4, 5, 7];

function vmHwmKb() {
  const m = /VmHWM:\s+(\d+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'));
  return m ? parseInt(m[1], 10) : -1;
}

const t0 = process.hrtime.bigint();
const perSheet = 65535;
const sheets = [];
for (let first = 0; first < rows; first += perSheet) {
  const aoa = [captions];
  for (let r = first; r < Math.min(rows, first + perSheet); ++r) aoa.push(row(r));
  sheets.push(aoa);
}
const t1 = process.hrtime.bigint();
const wb = XLSX.utils.book_new();
sheets.forEach((aoa, i) => {
  const ws = XLSX.utils.aoa_to_sheet(aoa, {dateNF: 'dd/mm/yyyy'});
  for (let r = 1; r < aoa.length; ++r)
    for (const c of money) {
      const cell = ws[XLSX.utils.encode_cell({r, c})];
      if (cell) cell.z = '#,##0.00';
    }
  XLSX.utils.book_append_sheet(wb, ws, 'Sheet' + (i + 1));
});
XLSX.writeFile(wb, out, {bookType: 'biff8'});
const t2 = process.hrtime.bigint();

console.log(JSON.stringify({
  dataSeconds: Number(t1 - t0) / 1e9,
  writeSeconds: Number(t2 - t1) / 1e9,
  peakKb: vmHwmKb(),
}));

// The npm package xlsx (SheetJS) writing the rows of bench/plant2_year.cpp as
// Excel 97-2003 (BIFF8): the captions, then the Plant 2 data screen's rows
// with the date column as dates and the grid's number formats.
//
//   node plant2_year_node.js <node_modules dir> <rows.json> <output.xls>
// Prints one line of JSON: times in seconds and the peak resident memory.

const path = require('path');
const fs = require('fs');
const XLSX = require(path.join(process.argv[2], 'xlsx'));

function vmHwmKb() {
  const m = /VmHWM:\s+(\d+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'));
  return m ? parseInt(m[1], 10) : -1;
}

const t0 = process.hrtime.bigint();
const input = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const dateColumn = input.dateColumn;
const aoa = [input.captions];
for (const row of input.rows) {
  if (dateColumn >= 0 && row[dateColumn] !== null) {
    const [y, m, d] = row[dateColumn].split('-').map(Number);
    row[dateColumn] = new Date(y, m - 1, d);
  }
  aoa.push(row);
}
const t1 = process.hrtime.bigint();

const ws = XLSX.utils.aoa_to_sheet(aoa, {dateNF: 'dd/mm/yyyy'});
input.formats.forEach((format, c) => {
  if (!format || c === dateColumn) return;
  for (let r = 1; r < aoa.length; ++r) {
    const cell = ws[XLSX.utils.encode_cell({r, c})];
    if (cell && cell.t === 'n') cell.z = format;
  }
});
const wb = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(wb, ws, 'Sheet1');
XLSX.writeFile(wb, process.argv[4], {bookType: 'biff8'});
const t2 = process.hrtime.bigint();

console.log(JSON.stringify({
  readSeconds: Number(t1 - t0) / 1e9,
  writeSeconds: Number(t2 - t1) / 1e9,
  peakKb: vmHwmKb(),
}));

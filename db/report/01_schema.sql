-- Report database (MySQL on the real installation): Plant 1's batch records,
-- the Plant 1 receipt and the issue working tables, partner and production
-- order tables, plans, sand and stone summaries, chat tokens, journal
-- accounts, serial counters and the access log.

-- Plant 1 batch records, one row per batch (loaded from Plant 1).
CREATE TABLE plant1_report (
  indexid INT NOT NULL AUTO_INCREMENT,
  dono VARCHAR(6) NULL,
  plantid VARCHAR(5) NULL,
  mixdate DATETIME NULL,
  productid VARCHAR(100) NULL,
  recipeid VARCHAR(100) NULL,
  siteid VARCHAR(15) NULL,
  driverid VARCHAR(50) NULL,
  truckid VARCHAR(5) NULL,
  customid VARCHAR(20) NULL,
  agg1qnt DOUBLE NULL,
  agg2qnt DOUBLE NULL,
  agg3qnt DOUBLE NULL,
  agg4qnt DOUBLE NULL,
  cement1qnt DOUBLE NULL,
  cement2qnt DOUBLE NULL,
  cement3qnt DOUBLE NULL,
  admix1qnt DOUBLE NULL,
  admix2qnt DOUBLE NULL,
  mixqnt DOUBLE NULL,
  -- Receipt mark: NULL until the Plant 1 receipt books the delivery order.
  recordsave TINYINT NULL,
  -- Issue mark, kept outside the program: 0 while not issued.
  ic_save TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (indexid),
  KEY ix_plant1_report_dono (dono),
  KEY ix_plant1_report_mixdate (mixdate)
);

CREATE TABLE plant1_customer (
  code VARCHAR(20) NOT NULL,
  name1 VARCHAR(255) NULL,
  PRIMARY KEY (code)
);

-- Plant 1 receipt working table; the columns of the plant database's
-- GRItems in lower case, plus plant_id.
CREATE TABLE gritems (
  id INT NOT NULL AUTO_INCREMENT,
  plant_id VARCHAR(5) NULL,
  docketnum VARCHAR(20) NOT NULL,
  itemname VARCHAR(200) NULL,
  itemcode VARCHAR(25) NULL,
  grdocno VARCHAR(20) NULL,
  qty DECIMAL(19,4) NULL,
  unitcode VARCHAR(20) NULL,
  price DECIMAL(19,4) NULL,
  amount DECIMAL(19,4) NULL,
  mydescription VARCHAR(255) NULL,
  finisgoodref VARCHAR(25) NULL,
  podocno VARCHAR(20) NULL,
  docdate DATE NULL,
  unitname VARCHAR(20) NULL,
  price_before_vat DECIMAL(19,4) NULL,
  price_after_vat DECIMAL(19,4) NULL,
  apcode VARCHAR(20) NULL,
  taxamount DECIMAL(19,4) NULL,
  whcode VARCHAR(5) NULL,
  shcode VARCHAR(5) NULL,
  unitprice DECIMAL(19,4) NULL,
  before_remainqty DECIMAL(19,4) NULL,
  after_remainqty DECIMAL(19,4) NULL,
  amount_before_vat DECIMAL(19,4) NULL,
  amount_after_vat DECIMAL(19,4) NULL,
  mixdesign VARCHAR(20) NULL,
  discountword VARCHAR(30) NULL,
  discountamount DECIMAL(19,4) NULL,
  loadtime DATETIME NULL,
  PRIMARY KEY (id),
  KEY ix_gritems_docketnum (docketnum),
  KEY ix_gritems_grdocno (grdocno)
);

-- Goods-receipt journal accounts; the first row is used.
CREATE TABLE acc_code (
  id INT NOT NULL AUTO_INCREMENT,
  debit_gr_acc_code VARCHAR(20) NULL,
  credit_gr_acc_code VARCHAR(20) NULL,
  description VARCHAR(255) NULL,
  PRIMARY KEY (id)
);

-- Issue working set: one header per requisition ...
CREATE TABLE icitems (
  id INT NOT NULL AUTO_INCREMENT,
  docno VARCHAR(20) NOT NULL,
  docdate DATE NOT NULL,
  departcode VARCHAR(10) NOT NULL,
  mydescription VARCHAR(255) NOT NULL,
  arcode VARCHAR(20) NOT NULL,
  creatorcode VARCHAR(10) NOT NULL,
  createdatetime DATETIME NOT NULL,
  personcode VARCHAR(10) NOT NULL,
  glformat VARCHAR(10) NULL,
  glstartposting INT NULL,
  iscompletesave INT NULL,
  doc_refno VARCHAR(20) NOT NULL,
  product_id VARCHAR(25) NULL,
  PRIMARY KEY (id),
  KEY ix_icitems_docno (docno)
);

-- ... and one line per source row and material.
CREATE TABLE icitems_detail (
  id INT NOT NULL AUTO_INCREMENT,
  item_id INT NOT NULL,
  gr_id INT NULL,
  linenumber INT NOT NULL,
  reflinenumber INT NOT NULL,
  docno VARCHAR(20) NOT NULL,
  itemcode VARCHAR(25) NOT NULL,
  itemname VARCHAR(100) NOT NULL,
  docdate DATE NOT NULL,
  departcode VARCHAR(10) NOT NULL,
  mydescription VARCHAR(255) NOT NULL,
  personcode VARCHAR(10) NOT NULL,
  arcode VARCHAR(20) NOT NULL,
  whcode VARCHAR(3) NOT NULL,
  shelfcode VARCHAR(10) NOT NULL,
  refno VARCHAR(20) NOT NULL,
  qty DOUBLE NOT NULL,
  retqty DOUBLE NOT NULL,
  sumofcost DOUBLE NOT NULL,
  item_cost DOUBLE NULL,
  item_cost_amount DOUBLE NULL,
  item_cost_qty DOUBLE NULL,
  price DOUBLE NOT NULL,
  amount DOUBLE NOT NULL,
  unitcode VARCHAR(10) NOT NULL,
  categorycode VARCHAR(10) NOT NULL,
  groupcode VARCHAR(10) NOT NULL,
  typecode VARCHAR(10) NOT NULL,
  formatcode VARCHAR(10) NOT NULL,
  transstate INT NOT NULL,
  iscancel INT NOT NULL,
  averagecost DOUBLE NOT NULL,
  packingrate1 INT NOT NULL,
  packingrate2 INT NOT NULL,
  formularname VARCHAR(50) NULL,
  lot_no VARCHAR(20) NULL,
  docketno VARCHAR(20) NULL,
  last_update DATETIME NULL,
  PRIMARY KEY (id),
  KEY ix_icitems_detail_docno (docno),
  KEY ix_icitems_detail_item_id (item_id)
);

-- Sand and stone purchase summaries, one row per AP invoice.
CREATE TABLE sand_report (
  id INT NOT NULL AUTO_INCREMENT,
  docno VARCHAR(20) NULL,
  docdate DATE NULL,
  description VARCHAR(255) NULL,
  amount DECIMAL(19,4) NULL,
  PRIMARY KEY (id),
  KEY ix_sand_report_docdate (docdate)
);

CREATE TABLE stone_report (
  id INT NOT NULL AUTO_INCREMENT,
  docno VARCHAR(20) NULL,
  docdate DATE NULL,
  description VARCHAR(255) NULL,
  amount DECIMAL(19,4) NULL,
  PRIMARY KEY (id),
  KEY ix_stone_report_docdate (docdate)
);

-- The retail partner's purchase orders (written by the partner's system,
-- so its columns stay as the partner knows them).
CREATE TABLE plv_purchaseorder (
  id INT NOT NULL AUTO_INCREMENT,
  roworder INT NULL,
  docno VARCHAR(15) NOT NULL,
  docdate DATE NOT NULL,
  ordertoarcode VARCHAR(15) NOT NULL,
  mydescription VARCHAR(255) NOT NULL,
  postatus INT NOT NULL,
  totalamount DOUBLE NOT NULL,
  discountamount DOUBLE NOT NULL,
  netamount DOUBLE NOT NULL,
  sorefno VARCHAR(100) NULL,
  status INT NULL,
  zm_saleorder VARCHAR(15) NULL,
  zm_user VARCHAR(50) NULL,
  zm_update DATETIME NULL,
  plv_user VARCHAR(50) NULL,
  plv_update DATETIME NULL,
  PRIMARY KEY (id),
  UNIQUE KEY ux_plv_purchaseorder_docno (docno),
  KEY ix_plv_purchaseorder_zm_saleorder (zm_saleorder),
  KEY ix_plv_purchaseorder_docdate (docdate)
);

CREATE TABLE plv_purchaseordersub (
  id INT NOT NULL AUTO_INCREMENT,
  docno VARCHAR(15) NULL,
  docdate DATE NULL,
  mydescription VARCHAR(255) NULL,
  itemcode VARCHAR(15) NULL,
  itemname VARCHAR(255) NULL,
  qty DOUBLE NULL,
  price DOUBLE NULL,
  discountamount DOUBLE NULL,
  amount DOUBLE NULL,
  sorefno VARCHAR(50) NULL,
  apcode VARCHAR(15) NULL,
  roworder INT NULL,
  PRIMARY KEY (id),
  KEY ix_plv_purchaseordersub_docno (docno)
);

-- The partner's own sale orders (answers to the production orders).
CREATE TABLE plv_saleorder (
  id INT NOT NULL AUTO_INCREMENT,
  docno VARCHAR(15) NULL,
  docdate DATE NULL,
  arcode VARCHAR(15) NULL,
  duedate DATE NULL,
  salecode VARCHAR(10) NULL,
  mydescription VARCHAR(255) NULL,
  sostatus INT NULL,
  sumofitemamount DOUBLE NULL,
  afterdiscount DOUBLE NULL,
  beforetaxamount DOUBLE NULL,
  taxamount DOUBLE NULL,
  totalamount DOUBLE NULL,
  netamount DOUBLE NULL,
  PRIMARY KEY (id),
  KEY ix_plv_saleorder_docno (docno)
);

CREATE TABLE plv_saleordersub (
  id INT NOT NULL AUTO_INCREMENT,
  roworder INT NULL,
  docno VARCHAR(15) NULL,
  docdate DATE NULL,
  arcode VARCHAR(15) NULL,
  mydescription VARCHAR(255) NULL,
  itemcode VARCHAR(15) NULL,
  itemname VARCHAR(255) NULL,
  qty DOUBLE NULL,
  price DOUBLE NULL,
  discountamount DOUBLE NULL,
  amount DOUBLE NULL,
  netamount DOUBLE NULL,
  unitcode INT NULL,
  sostatus INT NULL,
  PRIMARY KEY (id),
  KEY ix_plv_saleordersub_docno (docno)
);

-- Copies of the ERP sale orders confirmed for partner orders (upserted).
CREATE TABLE zm_saleorder (
  id INT NOT NULL AUTO_INCREMENT,
  docno VARCHAR(20) NOT NULL,
  docdate DATE NULL,
  arcode VARCHAR(20) NULL,
  duedate DATE NULL,
  salecode VARCHAR(10) NULL,
  mydescription VARCHAR(255) NULL,
  sostatus INT NULL,
  sumofitemamount DOUBLE NULL,
  afterdiscount DOUBLE NULL,
  beforetaxamount DOUBLE NULL,
  taxamount DOUBLE NULL,
  totalamount DOUBLE NULL,
  netamount DOUBLE NULL,
  PRIMARY KEY (id),
  UNIQUE KEY ux_zm_saleorder_docno (docno)
);

CREATE TABLE zm_saleordersub (
  id INT NOT NULL AUTO_INCREMENT,
  roworder INT NOT NULL,
  docno VARCHAR(20) NOT NULL,
  docdate DATE NULL,
  arcode VARCHAR(20) NULL,
  mydescription VARCHAR(255) NULL,
  itemcode VARCHAR(25) NULL,
  itemname VARCHAR(255) NULL,
  qty DOUBLE NULL,
  price DOUBLE NULL,
  discountamount DOUBLE NULL,
  amount DOUBLE NULL,
  netamount DOUBLE NULL,
  unitcode INT NULL,
  sostatus INT NULL,
  PRIMARY KEY (id),
  UNIQUE KEY ux_zm_saleordersub_line (roworder, docno),
  KEY ix_zm_saleordersub_docno (docno)
);

-- Copies of the company's ERP purchase orders to the partner (upserted on
-- docno); zm_saleorder is written by the partner's side. status has no
-- default: the copy writes 0 on its first insert, and a copy that leaves it
-- out is refused here rather than read back as the stand-in's value.
CREATE TABLE zm_purchaseorder (
  id INT NOT NULL AUTO_INCREMENT,
  roworder INT NULL,
  docno VARCHAR(15) NOT NULL,
  docdate DATE NOT NULL,
  ordertoarcode VARCHAR(15) NOT NULL,
  mydescription VARCHAR(255) NOT NULL,
  postatus INT NOT NULL,
  totalamount DOUBLE NOT NULL,
  discountamount DOUBLE NOT NULL,
  netamount DOUBLE NOT NULL,
  sorefno VARCHAR(100) NULL,
  status INT NOT NULL,
  zm_saleorder VARCHAR(15) NULL,
  zm_user VARCHAR(50) NULL,
  zm_update DATETIME NULL,
  plv_user VARCHAR(50) NULL,
  plv_update DATETIME NULL,
  PRIMARY KEY (id),
  UNIQUE KEY ux_zm_purchaseorder_docno (docno),
  KEY ix_zm_purchaseorder_docdate (docdate)
);

-- Lines, unique on the ERP line's roworder (upserted on it).
CREATE TABLE zm_purchaseordersub (
  id INT NOT NULL AUTO_INCREMENT,
  docno VARCHAR(15) NULL,
  docdate DATE NULL,
  mydescription VARCHAR(255) NULL,
  itemcode VARCHAR(15) NULL,
  itemname VARCHAR(255) NULL,
  qty DOUBLE NULL,
  price DOUBLE NULL,
  discountamount DOUBLE NULL,
  amount DOUBLE NULL,
  sorefno VARCHAR(50) NULL,
  apcode VARCHAR(15) NULL,
  roworder INT NULL,
  PRIMARY KEY (id),
  UNIQUE KEY ux_zm_purchaseordersub_roworder (roworder),
  KEY ix_zm_purchaseordersub_docno (docno)
);

-- Plan code tables (installation data; key 1 must exist in the first three).
CREATE TABLE zm_plan_status (
  plan_status_id INT NOT NULL,
  plan_status_name VARCHAR(100) NOT NULL,
  PRIMARY KEY (plan_status_id)
);

CREATE TABLE zm_plan_type (
  zm_plan_type_id INT NOT NULL,
  zm_plan_type_name VARCHAR(100) NOT NULL,
  PRIMARY KEY (zm_plan_type_id)
);

CREATE TABLE zm_plan_piority (
  zm_plan_piority_id INT NOT NULL,
  zm_plan_piority_name VARCHAR(100) NOT NULL,
  PRIMARY KEY (zm_plan_piority_id)
);

CREATE TABLE zm_plan_item_status (
  plan_item_status_id INT NOT NULL,
  plan_item_status_name VARCHAR(100) NOT NULL,
  PRIMARY KEY (plan_item_status_id)
);

-- Production plans. The plan number is unique: lines are linked and deleted
-- by it, so two plans of one number would share and lose each other's lines.
CREATE TABLE zm_plan (
  plan_id INT NOT NULL AUTO_INCREMENT,
  doc_no VARCHAR(50) NOT NULL,
  plan_date DATE NOT NULL,
  plan_due_date DATE NOT NULL,
  plan_complete_date DATE NOT NULL,
  plan_status INT NOT NULL,
  plan_type INT NOT NULL,
  piority INT NOT NULL,
  created_user VARCHAR(50) NOT NULL,
  created_datetime DATETIME NOT NULL,
  last_updated_user VARCHAR(50) NOT NULL,
  last_updated_datetime DATETIME NOT NULL,
  PRIMARY KEY (plan_id),
  UNIQUE KEY ux_zm_plan_doc_no (doc_no),
  KEY ix_zm_plan_plan_date (plan_date)
);

-- Plan lines. plan_id is filled from doc_no by the triggers below (the
-- screens write doc_no only; the plan report joins on plan_id).
CREATE TABLE zm_plan_detail (
  plan_detail_id INT NOT NULL AUTO_INCREMENT,
  plan_id INT NULL,
  doc_no VARCHAR(50) NOT NULL,
  item_code VARCHAR(20) NOT NULL,
  item_name VARCHAR(255) NOT NULL,
  item_unit VARCHAR(50) NOT NULL,
  arcode VARCHAR(15) NOT NULL,
  arcode_name VARCHAR(100) NOT NULL,
  item_order_qty DOUBLE NOT NULL,
  item_stock_qty DOUBLE NOT NULL,
  item_deliver_qty DOUBLE NOT NULL,
  item_remain_qty DOUBLE NOT NULL,
  item_duedate DATE NOT NULL,
  item_status INT NOT NULL,
  PRIMARY KEY (plan_detail_id),
  KEY ix_zm_plan_detail_doc_no (doc_no),
  KEY ix_zm_plan_detail_plan_id (plan_id)
);

-- Chat credentials. Never logged or shown; the demo leaves them empty.
CREATE TABLE slack_token (
  id INT NOT NULL AUTO_INCREMENT,
  bot_name VARCHAR(100) NULL,
  bot_url VARCHAR(1000) NULL,
  PRIMARY KEY (id)
);

CREATE TABLE line_token (
  id INT NOT NULL AUTO_INCREMENT,
  token_text VARCHAR(255) NULL,
  PRIMARY KEY (id)
);

CREATE TABLE access_log (
  id INT NOT NULL AUTO_INCREMENT,
  login_datetime DATETIME NULL,
  username VARCHAR(50) NULL,
  module_name VARCHAR(255) NULL,
  app_version VARCHAR(50) NULL,
  project_log VARCHAR(50) NULL,
  PRIMARY KEY (id)
);

-- Serial counters. A serial number is prefix + BE year (two digits) + month
-- + "-" + a running number of at least four digits that starts again at 1
-- each month, e.g. MP6912-0001. last_no is the last number handed out in
-- period (the BE yymm it belongs to).
CREATE TABLE serials (
  serial_kind INT NOT NULL,
  serial_name VARCHAR(100) NULL,
  prefix VARCHAR(10) NOT NULL DEFAULT '',
  period CHAR(4) NOT NULL DEFAULT '',
  last_no INT NOT NULL DEFAULT 0,
  PRIMARY KEY (serial_kind)
);

-- Serial 1: production-plan numbers.
INSERT INTO serials (serial_kind, serial_name, prefix, period, last_no)
VALUES (1, 'แผนการผลิต', 'MP', '', 0);

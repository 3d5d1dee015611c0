-- Plant database stand-in: Plant 2's batch records, dockets and customers,
-- the Plant 2 receipt working table, the program's users, products and
-- admixture formulas, and the plant-side access log.
-- The batching software owns the batch tables; their columns follow what it
-- writes. Names keep the spelling the program uses (the server runs with
-- lower_case_table_names=1, as SQL Server names are case-insensitive).

CREATE TABLE BatchRecords (
  BatchRecID INT NOT NULL AUTO_INCREMENT,
  OrderID INT NULL,
  DocketID VARCHAR(10) NULL,
  DocketNum VARCHAR(50) NULL,
  Batch_Date DATETIME NULL,
  Batch_Time VARCHAR(50) NULL,
  MixDesign VARCHAR(50) NULL,
  AggStatus VARCHAR(50) NULL,
  CemtStatus VARCHAR(50) NULL,
  AdmxStatus VARCHAR(50) NULL,
  WatStatus VARCHAR(50) NULL,
  Agg1SP INT NULL, Agg1 SMALLINT NULL, Agg1Er INT NULL,
  Agg2SP INT NULL, Agg2 SMALLINT NULL, Agg2Er INT NULL,
  Agg3SP INT NULL, Agg3 SMALLINT NULL, Agg3Er INT NULL,
  Agg4SP INT NULL, Agg4 SMALLINT NULL, Agg4Er INT NULL,
  Cemt1SP INT NULL, Cemt1 INT NULL, Cemt1Er INT NULL,
  Cemt2SP INT NULL, Cemt2 INT NULL, Cemt2Er INT NULL,
  Cemt3SP INT NULL, Cemt3 INT NULL, Cemt3Er INT NULL,
  Cemt4SP INT NULL, Cemt4 INT NULL, Cemt4Er INT NULL,
  Addmix1SP INT NULL, Addmix1 INT NULL, Addmix1Er INT NULL,
  Addmix2SP INT NULL, Addmix2 INT NULL, Addmix2Er INT NULL,
  Addmix3SP INT NULL, Addmix3 INT NULL, Addmix3Er INT NULL,
  Addmix4SP INT NULL, Addmix4 INT NULL, Addmix4Er INT NULL,
  WaterSP INT NULL, Water INT NULL, WaterEr INT NULL,
  CounterBatch VARCHAR(50) NULL,
  -- Receipt mark: NULL until the Plant 2 receipt books the docket.
  RecordSave TINYINT NULL,
  PRIMARY KEY (BatchRecID),
  KEY ix_batchrecords_docketid (DocketID),
  KEY ix_batchrecords_docketnum (DocketNum),
  KEY ix_batchrecords_date (Batch_Date)
);

-- One row per docket, summing its batches (written by the batching software).
CREATE TABLE BatchSumDocket (
  SumBatchID INT NOT NULL AUTO_INCREMENT,
  OrderID INT NULL,
  DocketID VARCHAR(10) NULL,
  DocketNum VARCHAR(50) NULL,
  Batch_Date DATETIME NULL,
  Batch_Time VARCHAR(50) NULL,
  MixDesign VARCHAR(50) NULL,
  AggStatus VARCHAR(50) NULL,
  CemtStatus VARCHAR(50) NULL,
  AdmxStatus VARCHAR(50) NULL,
  WatStatus VARCHAR(50) NULL,
  Agg1SP INT NULL, Agg1 INT NULL, Agg1Er INT NULL,
  Agg2SP INT NULL, Agg2 INT NULL, Agg2Er INT NULL,
  Agg3SP INT NULL, Agg3 INT NULL, Agg3Er INT NULL,
  Agg4SP INT NULL, Agg4 INT NULL, Agg4Er INT NULL,
  Cemt1SP INT NULL, Cemt1 INT NULL, Cemt1Er INT NULL,
  Cemt2SP INT NULL, Cemt2 INT NULL, Cemt2Er INT NULL,
  Cemt3SP INT NULL, Cemt3 INT NULL, Cemt3Er INT NULL,
  Cemt4SP INT NULL, Cemt4 INT NULL, Cemt4Er INT NULL,
  Addmix1SP INT NULL, Addmix1 INT NULL, Addmix1Er INT NULL,
  Addmix2SP INT NULL, Addmix2 INT NULL, Addmix2Er INT NULL,
  Addmix3SP INT NULL, Addmix3 INT NULL, Addmix3Er INT NULL,
  Addmix4SP INT NULL, Addmix4 INT NULL, Addmix4Er INT NULL,
  WaterSP INT NULL, Water INT NULL, WaterEr INT NULL,
  CounterBatch VARCHAR(50) NULL,
  ApCode VARCHAR(20) NULL,
  IsProcessOK INT NULL,
  GRDocNo VARCHAR(20) NULL,
  PODocNo VARCHAR(20) NULL,
  ICDocNo VARCHAR(20) NULL,
  IEDocNo VARCHAR(20) NULL,
  PRIMARY KEY (SumBatchID),
  KEY ix_batchsumdocket_docketid (DocketID),
  KEY ix_batchsumdocket_docketnum (DocketNum),
  KEY ix_batchsumdocket_date (Batch_Date)
);

CREATE TABLE Dockets (
  ID INT NOT NULL AUTO_INCREMENT,
  DocketID VARCHAR(10) NULL,
  DocketNum VARCHAR(50) NULL,
  OrderID INT NULL,
  QtyDocket DOUBLE NULL,
  QtyTruck DOUBLE NULL,
  QtyNet DOUBLE NULL,
  QtyBatch DOUBLE NULL,
  CustomerID VARCHAR(20) NULL,
  Adj DOUBLE NULL,
  Finish TINYINT NULL,
  TruckID VARCHAR(20) NULL,
  DriverID VARCHAR(20) NULL,
  JobSiteID VARCHAR(20) NULL,
  JobSite VARCHAR(255) NULL,
  DateBatch DATETIME NULL,
  Time_Load VARCHAR(50) NULL,
  Time_Ex VARCHAR(50) NULL,
  Remark VARCHAR(255) NULL,
  Price DOUBLE NULL,
  TotalCost DOUBLE NULL,
  UserName VARCHAR(50) NULL,
  Status INT NULL,
  StartMile DOUBLE NULL,
  EndMile DOUBLE NULL,
  QF DOUBLE NULL,
  QW DOUBLE NULL,
  QN DOUBLE NULL,
  fCancel TINYINT NULL,
  fError TINYINT NULL,
  TempID INT NULL,
  MixDesignID INT NULL,
  MixGroup VARCHAR(50) NULL,
  MixDesign VARCHAR(50) NULL,
  Agg1SP INT NULL, Agg1 INT NULL,
  Agg2SP INT NULL, Agg2 INT NULL,
  Agg3SP INT NULL, Agg3 INT NULL,
  Agg4SP INT NULL, Agg4 INT NULL,
  Silo1Sp INT NULL, Silo1 INT NULL,
  Silo2Sp INT NULL, Silo2 INT NULL,
  Silo3Sp INT NULL, Silo3 INT NULL,
  Silo4Sp INT NULL, Silo4 INT NULL,
  Tank1Sp INT NULL, Tank1 INT NULL,
  Tank2Sp INT NULL, Tank2 INT NULL,
  Tank3Sp INT NULL, Tank3 INT NULL,
  Tank4Sp INT NULL, Tank4 INT NULL,
  WaterSP INT NULL, Water INT NULL,
  Temp0 DOUBLE NULL,
  Temp1 DOUBLE NULL,
  PRIMARY KEY (ID),
  KEY ix_dockets_docketid (DocketID),
  KEY ix_dockets_docketnum (DocketNum)
);

CREATE TABLE Customers (
  CustomerID VARCHAR(20) NOT NULL,
  Name VARCHAR(255) NULL,
  PRIMARY KEY (CustomerID)
);

-- Plant 2 receipt working table: one row per docket, material and receipt.
-- Money and quantities are fixed-point with four decimals.
CREATE TABLE GRItems (
  id INT NOT NULL AUTO_INCREMENT,
  DocketNum VARCHAR(20) NOT NULL,
  ItemName VARCHAR(200) NULL,
  ItemCode VARCHAR(25) NULL,
  GRDocNo VARCHAR(20) NULL,
  Qty DECIMAL(19,4) NULL,
  UnitCode VARCHAR(20) NULL,
  Price DECIMAL(19,4) NULL,
  Amount DECIMAL(19,4) NULL,
  MyDescription VARCHAR(255) NULL,
  FinisGoodRef VARCHAR(25) NULL,
  PODocNo VARCHAR(20) NULL,
  DocDate DATE NULL,
  UnitName VARCHAR(50) NULL,
  Price_before_vat DECIMAL(19,4) NULL,
  Price_after_vat DECIMAL(19,4) NULL,
  Apcode VARCHAR(20) NULL,
  TaxAmount DECIMAL(19,4) NULL,
  WHCode VARCHAR(5) NULL,
  SHCode VARCHAR(5) NULL,
  UnitPrice DECIMAL(19,4) NULL,
  Before_RemainQty DECIMAL(19,4) NULL,
  After_RemainQty DECIMAL(19,4) NULL,
  Amount_before_vat DECIMAL(19,4) NULL,
  Amount_after_vat DECIMAL(19,4) NULL,
  MixDesign VARCHAR(20) NULL,
  DiscountWord VARCHAR(30) NULL,
  DiscountAmount DECIMAL(19,4) NULL,
  LoadTime DATETIME NULL,
  PRIMARY KEY (id),
  KEY ix_gritems_docketnum (DocketNum),
  KEY ix_gritems_grdocno (GRDocNo)
);

-- Program users. The password holds an Argon2id hash text (libsodium's
-- crypto_pwhash_str form, about 100 characters) or a legacy plain value.
-- user_name is unique: the login looks a user up by name, and two rows of
-- one name would make the login depend on row order. The comparison is the
-- column's case-insensitive collation, as on SQL Server.
CREATE TABLE users (
  ID INT NOT NULL AUTO_INCREMENT,
  user_name VARCHAR(50) NOT NULL,
  password VARCHAR(255) NOT NULL,
  fullname VARCHAR(100) NOT NULL,
  role INT NULL,
  PRIMARY KEY (ID),
  UNIQUE KEY ux_users_user_name (user_name)
);

-- Accelerator-admixture formulas (maintained outside the program).
CREATE TABLE sika_formula (
  sika_formular INT NOT NULL,
  sika_formular_name VARCHAR(50) NULL,
  skika_value DOUBLE NULL,
  PRIMARY KEY (sika_formular)
);

-- Concrete products of the plant with their formula and ERP item code.
CREATE TABLE items (
  code VARCHAR(25) NOT NULL,
  Name1 VARCHAR(200) NULL,
  Formular1 INT NULL,
  VaskelCode VARCHAR(25) NULL,
  PRIMARY KEY (code)
);

-- The product-to-formula list is a view over the products.
CREATE VIEW Item_Sika_formula AS
  SELECT i.code AS code, i.Name1 AS Name1, i.Formular1 AS Formular
  FROM items i;

CREATE TABLE access_log (
  id INT NOT NULL AUTO_INCREMENT,
  log_date DATETIME NULL,
  log_time DATETIME NULL,
  log_user VARCHAR(50) NULL,
  log_module VARCHAR(255) NULL,
  PRIMARY KEY (id)
);

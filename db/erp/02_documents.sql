-- ERP database stand-in: documents. Columns the program does not write are
-- nullable or carry the ERP's defaults, so the program's inserts are
-- complete documents under a strict sql_mode. The amounts, flags and type
-- columns the program writes are NOT NULL without a default, as a real ERP
-- need not give them one: an insert that leaves one out is refused here, so
-- a missing write fails the tests instead of reading the stand-in's 0.

-- Purchase orders. BillStatus 0 = open. TotalAmount and BillStatus live on
-- the header only, Price and UnitCode on the lines only: the order lookup
-- names them without a table prefix.
CREATE TABLE BCPurchaseOrder (
  roworder INT NOT NULL AUTO_INCREMENT,
  DocNo VARCHAR(20) NOT NULL,
  DocDate DATETIME NULL,
  ApCode VARCHAR(20) NULL,
  OrderToArCode VARCHAR(20) NULL,
  DepartCode VARCHAR(10) NULL,
  DueDate DATETIME NULL,
  MyDescription VARCHAR(255) NULL,
  PoStatus SMALLINT NOT NULL DEFAULT 0,
  SOREFNO VARCHAR(50) NULL,
  SumOfItemAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  DiscountWord VARCHAR(30) NULL,
  DiscountAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  AfterDiscount DECIMAL(19,4) NOT NULL DEFAULT 0,
  BeforeTaxAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  TaxAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  TotalAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  NetAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  BillStatus INT NOT NULL DEFAULT 0,
  IsCancel INT NOT NULL DEFAULT 0,
  CreatorCode VARCHAR(10) NULL,
  CreateDateTime DATETIME NULL,
  PRIMARY KEY (DocNo),
  UNIQUE KEY ux_bcpurchaseorder_roworder (roworder),
  KEY ix_bcpurchaseorder_apcode (ApCode)
);

CREATE TABLE BCPurchaseOrderSub (
  roworder INT NOT NULL AUTO_INCREMENT,
  DocNo VARCHAR(20) NOT NULL,
  DocDate DATETIME NULL,
  ApCode VARCHAR(20) NULL,
  LineNumber INT NOT NULL DEFAULT 0,
  ItemCode VARCHAR(25) NULL,
  ItemName VARCHAR(255) NULL,
  MyDescription VARCHAR(255) NULL,
  WHCode VARCHAR(10) NULL,
  ShelfCode VARCHAR(10) NULL,
  Qty DECIMAL(19,4) NOT NULL DEFAULT 0,
  RemainQty DECIMAL(19,4) NOT NULL,
  Price DECIMAL(19,4) NOT NULL DEFAULT 0,
  DiscountWord VARCHAR(30) NULL,
  DiscountAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  Amount DECIMAL(19,4) NOT NULL DEFAULT 0,
  NetAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  UnitCode VARCHAR(10) NULL,
  SOREFNO VARCHAR(50) NULL,
  IsCancel INT NOT NULL DEFAULT 0,
  PRIMARY KEY (roworder),
  KEY ix_bcpurchaseordersub_docno (DocNo),
  KEY ix_bcpurchaseordersub_item (ItemCode)
);

-- AP invoices (goods receipts). DocNo is the key: a receipt number is
-- posted once.
CREATE TABLE BCAPINVOICE (
  roworder INT NOT NULL AUTO_INCREMENT,
  DocNo VARCHAR(20) NOT NULL,
  DocDate DATETIME NULL,
  TaxType INT NOT NULL,
  ApCode VARCHAR(20) NULL,
  DepartCode VARCHAR(10) NULL,
  DueDate DATETIME NULL,
  MyDescription VARCHAR(255) NULL,
  BillType INT NOT NULL,
  SumOfItemAmount DECIMAL(19,4) NOT NULL,
  AfterDiscount DECIMAL(19,4) NOT NULL,
  BeforeTaxAmount DECIMAL(19,4) NOT NULL,
  TaxAmount DECIMAL(19,4) NOT NULL,
  TotalAmount DECIMAL(19,4) NOT NULL,
  NetDebtAmount DECIMAL(19,4) NOT NULL,
  HomeAmount DECIMAL(19,4) NOT NULL,
  BillBalance DECIMAL(19,4) NOT NULL,
  GLFormat VARCHAR(10) NULL,
  IsCompleteSave INT NOT NULL,
  GRIRBillStatus INT NOT NULL,
  GLStartPosting INT NOT NULL,
  IsCancel INT NOT NULL DEFAULT 0,
  CreatorCode VARCHAR(10) NULL,
  CreateDateTime DATETIME NULL,
  PRIMARY KEY (DocNo),
  UNIQUE KEY ux_bcapinvoice_roworder (roworder),
  KEY ix_bcapinvoice_apcode_date (ApCode, DocDate)
);

CREATE TABLE BCAPINVOICESUB (
  roworder INT NOT NULL AUTO_INCREMENT,
  BehindIndex INT NOT NULL,
  MyType INT NOT NULL,
  DocNo VARCHAR(20) NOT NULL,
  TaxType INT NOT NULL,
  ItemCode VARCHAR(25) NULL,
  DocDate DATETIME NULL,
  ApCode VARCHAR(20) NULL,
  ItemName VARCHAR(255) NULL,
  WHCode VARCHAR(10) NULL,
  ShelfCode VARCHAR(10) NULL,
  CNQty DECIMAL(19,4) NOT NULL,
  GRRemainQty DECIMAL(19,4) NOT NULL,
  Qty DECIMAL(19,4) NOT NULL,
  Price DECIMAL(19,4) NOT NULL,
  Amount DECIMAL(19,4) NOT NULL,
  NetAmount DECIMAL(19,4) NOT NULL,
  HomeAmount DECIMAL(19,4) NOT NULL,
  BalanceAmount DECIMAL(19,4) NOT NULL,
  UnitCode VARCHAR(10) NULL,
  PORefNo VARCHAR(20) NULL,
  CategoryCode VARCHAR(10) NULL,
  GroupCode VARCHAR(10) NULL,
  TypeCode VARCHAR(10) NULL,
  FormatCode VARCHAR(10) NULL,
  AVERAGECOST DECIMAL(19,4) NOT NULL,
  SumOfCost DECIMAL(19,4) NOT NULL,
  TaxRate DECIMAL(19,4) NOT NULL,
  PackingRate1 DECIMAL(19,4) NOT NULL,
  PackingRate2 DECIMAL(19,4) NOT NULL,
  IsProcess INT NOT NULL,
  MyDescription VARCHAR(255) NULL,
  LotNumber VARCHAR(50) NULL,
  DiscountWord VARCHAR(30) NULL,
  DiscountAmount DECIMAL(19,4) NOT NULL,
  LineNumber INT NOT NULL DEFAULT 0,
  IsCancel INT NOT NULL DEFAULT 0,
  CreatorCode VARCHAR(10) NULL,
  CreateDateTime DATETIME NULL,
  PRIMARY KEY (roworder),
  KEY ix_bcapinvoicesub_docno (DocNo),
  KEY ix_bcapinvoicesub_item (ItemCode)
);

-- Journal headers and lines. No unique key on (BookCode, DocNo, Source):
-- the Plant 1 receipt writes a journal without asking whether one exists.
CREATE TABLE bctrans (
  roworder INT NOT NULL AUTO_INCREMENT,
  BookCode VARCHAR(10) NULL,
  DocNo VARCHAR(20) NOT NULL,
  DocDate DATETIME NULL,
  Amount DECIMAL(19,4) NOT NULL,
  FAmount DECIMAL(19,4) NOT NULL,
  FExchangeRate DECIMAL(19,4) NOT NULL,
  Source INT NOT NULL,
  TransType INT NOT NULL,
  Ismanualkey INT NOT NULL,
  MyDescription VARCHAR(255) NULL,
  IsConfirm INT NOT NULL,
  IsCancel INT NOT NULL,
  IsPassError INT NOT NULL,
  TaxCount INT NOT NULL,
  CheqCount INT NOT NULL,
  IsExport INT NOT NULL,
  CreatorCode VARCHAR(10) NULL,
  CreateDateTime DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (roworder),
  KEY ix_bctrans_doc (BookCode, DocNo, Source)
);

CREATE TABLE bctranssub (
  roworder INT NOT NULL AUTO_INCREMENT,
  LineNumber INT NOT NULL,
  BookCode VARCHAR(10) NULL,
  DocDate DATETIME NULL,
  DocNo VARCHAR(20) NOT NULL,
  AccountCode VARCHAR(20) NULL,
  MyDescription VARCHAR(255) NULL,
  Debit DECIMAL(19,4) NOT NULL,
  Credit DECIMAL(19,4) NOT NULL,
  FDebit DECIMAL(19,4) NOT NULL,
  FCredit DECIMAL(19,4) NOT NULL,
  Source INT NOT NULL,
  IsManualKey INT NOT NULL,
  IsCancel INT NOT NULL,
  IsConfirm INT NOT NULL,
  IsExport INT NOT NULL,
  Participant VARCHAR(20) NULL,
  Participantname VARCHAR(255) NULL,
  PRIMARY KEY (roworder),
  KEY ix_bctranssub_doc (BookCode, DocNo, Source)
);

-- Stock-processing requests; the ERP works them off by itself.
CREATE TABLE processstock (
  roworder INT NOT NULL AUTO_INCREMENT,
  ItemCode VARCHAR(25) NULL,
  DocDate DATETIME NULL,
  ProcessFlag INT NOT NULL,
  FlowStatus INT NOT NULL,
  processtype INT NOT NULL,
  processcase INT NOT NULL,
  StockRetroact INT NOT NULL,
  CreateDateTime DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (roworder)
);

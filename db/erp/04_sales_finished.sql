-- Sale orders and finished-goods documents.

CREATE TABLE BCSaleOrder (
  roworder INT NOT NULL AUTO_INCREMENT,
  DocNo VARCHAR(20) NOT NULL,
  DocDate DATETIME NULL,
  ArCode VARCHAR(20) NULL,
  DueDate DATETIME NULL,
  SaleCode VARCHAR(10) NULL,
  MyDescription VARCHAR(255) NULL,
  SOStatus SMALLINT NOT NULL DEFAULT 0,
  SumOfItemAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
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
  UNIQUE KEY ux_bcsaleorder_roworder (roworder),
  KEY ix_bcsaleorder_arcode_date (ArCode, DocDate)
);

-- roworder is the ERP's line number, unique over all lines.
CREATE TABLE BCSaleOrderSub (
  roworder INT NOT NULL AUTO_INCREMENT,
  DocNo VARCHAR(20) NOT NULL,
  DocDate DATETIME NULL,
  ArCode VARCHAR(20) NULL,
  LineNumber INT NOT NULL DEFAULT 0,
  MyDescription VARCHAR(100) NULL,
  ItemCode VARCHAR(25) NULL,
  ItemName VARCHAR(255) NULL,
  Qty DECIMAL(19,4) NOT NULL DEFAULT 0,
  Price DECIMAL(19,4) NOT NULL DEFAULT 0,
  DiscountAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  Amount DECIMAL(19,4) NOT NULL DEFAULT 0,
  NetAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  UnitCode VARCHAR(10) NULL,
  SOStatus SMALLINT NOT NULL DEFAULT 0,
  IsCancel INT NOT NULL DEFAULT 0,
  PRIMARY KEY (roworder),
  KEY ix_bcsaleordersub_docno (DocNo)
);

-- Finished goods received into stock.
CREATE TABLE BCFinishGoods (
  roworder INT NOT NULL AUTO_INCREMENT,
  DocNo VARCHAR(20) NOT NULL,
  DocDate DATETIME NULL,
  DepartCode VARCHAR(10) NULL,
  MyDescription VARCHAR(255) NULL,
  SumOfAmount DECIMAL(19,4) NOT NULL DEFAULT 0,
  IsCancel INT NOT NULL DEFAULT 0,
  CreatorCode VARCHAR(10) NULL,
  CreateDateTime DATETIME NULL,
  PRIMARY KEY (DocNo),
  UNIQUE KEY ux_bcfinishgoods_roworder (roworder),
  KEY ix_bcfinishgoods_date (DocDate)
);

CREATE TABLE BCFinishGoodsSub (
  roworder INT NOT NULL AUTO_INCREMENT,
  DocNo VARCHAR(20) NOT NULL,
  LineNumber INT NOT NULL DEFAULT 0,
  ItemCode VARCHAR(25) NULL,
  ItemName VARCHAR(255) NULL,
  WHCode VARCHAR(10) NULL,
  ShelfCode VARCHAR(10) NULL,
  LotNumber VARCHAR(255) NULL,
  Qty DECIMAL(19,4) NOT NULL DEFAULT 0,
  UnitCode VARCHAR(10) NULL,
  Price DECIMAL(19,4) NOT NULL DEFAULT 0,
  Amount DECIMAL(19,4) NOT NULL DEFAULT 0,
  IsCancel INT NOT NULL DEFAULT 0,
  PRIMARY KEY (roworder),
  KEY ix_bcfinishgoodssub_docno (DocNo)
);

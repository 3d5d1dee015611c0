-- ERP database stand-in: master data. Only the tables and columns the program
-- reads or writes, plus what the views and routines here need. Money and
-- quantity columns are DECIMAL(19,4), as SQL Server's money type.
-- Codes are VARCHAR: the real ERP's CHAR codes may carry trailing blanks,
-- which SQL Server ignores in comparisons.

CREATE TABLE BCItemUnit (
  Code VARCHAR(10) NOT NULL,
  Name VARCHAR(50) NULL,
  PRIMARY KEY (Code)
);

CREATE TABLE BCWarehouse (
  Code VARCHAR(10) NOT NULL,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Code)
);

CREATE TABLE BCShelf (
  Code VARCHAR(10) NOT NULL,
  Name VARCHAR(100) NULL,
  WHCode VARCHAR(10) NULL,
  PRIMARY KEY (Code)
);

-- Item classification code lists shown by vwPlantItems.
CREATE TABLE BCItemGroup (
  Code VARCHAR(10) NOT NULL,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Code)
);

CREATE TABLE BCItemType (
  Code VARCHAR(10) NOT NULL,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Code)
);

CREATE TABLE BCItemCategory (
  Code VARCHAR(10) NOT NULL,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Code)
);

CREATE TABLE BCItemFormat (
  Code VARCHAR(10) NOT NULL,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Code)
);

-- Item master (also named BCITEM and bcitem by the statements).
-- It deliberately has no Price, UnitCode, TotalAmount or BillStatus column:
-- the order lookup joins it with the purchase-order tables and names those
-- columns without a table prefix.
CREATE TABLE BCItem (
  Code VARCHAR(25) NOT NULL,
  Name1 VARCHAR(255) NULL,
  Name2 VARCHAR(255) NULL,
  DefStkUnitCode VARCHAR(10) NULL,
  DefBuyUnitCode VARCHAR(10) NULL,
  DefSaleUnitCode VARCHAR(10) NULL,
  DefBuyWHCode VARCHAR(10) NULL,
  DefBuyShelf VARCHAR(10) NULL,
  DefSaleWHCode VARCHAR(10) NULL,
  DefSaleShelf VARCHAR(10) NULL,
  CategoryCode VARCHAR(10) NULL,
  GroupCode VARCHAR(10) NULL,
  TypeCode VARCHAR(10) NULL,
  FormatCode VARCHAR(10) NULL,
  LastBuyPrice DECIMAL(19,4) NOT NULL DEFAULT 0,
  AverageCost DECIMAL(19,4) NOT NULL DEFAULT 0,
  ActiveStatus INT NOT NULL DEFAULT 1,
  CreatorCode VARCHAR(10) NULL,
  CreateDateTime DATETIME NULL,
  PRIMARY KEY (Code),
  KEY ix_bcitem_name1 (Name1)
);

-- Stock on hand per item and location; vwPlantItems sums it per item.
CREATE TABLE BCStkLocation (
  ItemCode VARCHAR(25) NOT NULL,
  WHCode VARCHAR(10) NOT NULL,
  ShelfCode VARCHAR(10) NOT NULL,
  Qty DECIMAL(19,4) NOT NULL DEFAULT 0,
  Amount DECIMAL(19,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (ItemCode, WHCode, ShelfCode)
);

-- Suppliers.
CREATE TABLE BCAP (
  Code VARCHAR(20) NOT NULL,
  Name1 VARCHAR(255) NULL,
  Address VARCHAR(255) NULL,
  Telephone VARCHAR(50) NULL,
  PRIMARY KEY (Code)
);

-- Customers.
CREATE TABLE bcar (
  Code VARCHAR(20) NOT NULL,
  Name1 VARCHAR(255) NULL,
  Address VARCHAR(255) NULL,
  Telephone VARCHAR(50) NULL,
  PRIMARY KEY (Code)
);

-- The plant's raw materials (item codes beginning with 555) with their
-- classification names and stock figures. StockQty and Amount are the summed
-- stock quantity and value; AverageCost is their quotient (0 without stock).
CREATE VIEW vwPlantItems AS
  SELECT I.Code AS Code,
         I.Name1 AS Name1,
         CAST(CASE WHEN COALESCE(st.Qty, 0) > 0 THEN ROUND(st.Amount / st.Qty, 4) ELSE 0 END
              AS DECIMAL(19,4)) AS AverageCost,
         G.Name AS GroupName,
         T.Name AS TypeName,
         C.Name AS CategoryName,
         F.Name AS FormatName,
         U.Name AS DefStkUnitName,
         I.LastBuyPrice AS LastBuyPrice,
         CAST(COALESCE(st.Qty, 0) AS DECIMAL(19,4)) AS RemainInQty,
         I.GroupCode AS GroupCode,
         I.TypeCode AS TypeCode,
         I.CategoryCode AS CategoryCode,
         I.FormatCode AS FormatCode,
         I.DefStkUnitCode AS DefStkUnitCode,
         CAST(COALESCE(st.Qty, 0) AS DECIMAL(19,4)) AS StockQty,
         CAST(COALESCE(st.Amount, 0) AS DECIMAL(19,4)) AS Amount
  FROM BCItem I
  LEFT JOIN (SELECT ItemCode, SUM(Qty) AS Qty, SUM(Amount) AS Amount
             FROM BCStkLocation GROUP BY ItemCode) st ON st.ItemCode = I.Code
  LEFT JOIN BCItemGroup G ON G.Code = I.GroupCode
  LEFT JOIN BCItemType T ON T.Code = I.TypeCode
  LEFT JOIN BCItemCategory C ON C.Code = I.CategoryCode
  LEFT JOIN BCItemFormat F ON F.Code = I.FormatCode
  LEFT JOIN BCItemUnit U ON U.Code = I.DefStkUnitCode
  WHERE I.Code LIKE '555%';

-- Document-number functions and the label procedure.
--
-- A document number is PP + the two last digits of the Buddhist-era year +
-- the two-digit month of the current date + "-" + a running number of at
-- least four digits, e.g. GR6912-0001 for December 2026 (BE 2569). The next
-- number is one above the highest running number of that prefix and month
-- already posted; the functions only read, so asking twice gives the same
-- number until a document with it is stored.

DELIMITER $$

-- "6912" for December 2026: BE year modulo 100 and month, of today.
CREATE FUNCTION zm_docno_period() RETURNS CHAR(4)
  NOT DETERMINISTIC NO SQL
BEGIN
  RETURN CONCAT(LPAD(MOD(YEAR(CURDATE()) + 543, 100), 2, '0'),
                LPAD(MONTH(CURDATE()), 2, '0'));
END$$

-- Prefix + period + "-" + n, n padded to four digits and never cut.
CREATE FUNCTION zm_docno_text(prefix VARCHAR(10), n BIGINT) RETURNS VARCHAR(20)
  DETERMINISTIC NO SQL
BEGIN
  RETURN CONCAT(prefix, zm_docno_period(), '-',
                IF(n < 10000, LPAD(n, 4, '0'), CAST(n AS CHAR)));
END$$

-- The running number of a document number of the given head ("GR6912-"),
-- or 0 when the rest is not a plain number.
CREATE FUNCTION zm_docno_running(docno VARCHAR(50), head VARCHAR(20)) RETURNS BIGINT
  DETERMINISTIC NO SQL
BEGIN
  DECLARE tail VARCHAR(50);
  SET tail = RTRIM(SUBSTRING(docno, CHAR_LENGTH(head) + 1));
  IF tail REGEXP '^[0-9]{1,15}$' THEN
    RETURN CAST(tail AS UNSIGNED);
  END IF;
  RETURN 0;
END$$

CREATE FUNCTION Get_GRDocno() RETURNS VARCHAR(20)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE head VARCHAR(20);
  DECLARE last_no BIGINT;
  SET head = CONCAT('GR', zm_docno_period(), '-');
  SELECT COALESCE(MAX(zm_docno_running(DocNo, head)), 0) INTO last_no
    FROM BCAPINVOICE WHERE DocNo LIKE CONCAT(head, '%');
  RETURN zm_docno_text('GR', last_no + 1);
END$$

-- Stock issues: IC numbers, looked up in both stock-issue header tables.
CREATE FUNCTION Get_ICDocno() RETURNS VARCHAR(20)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE head VARCHAR(20);
  DECLARE last_no BIGINT;
  SET head = CONCAT('IC', zm_docno_period(), '-');
  SELECT COALESCE(MAX(n), 0) INTO last_no FROM (
    SELECT zm_docno_running(DocNo, head) AS n FROM BCStkIssue
      WHERE DocNo LIKE CONCAT(head, '%')
    UNION ALL
    SELECT zm_docno_running(DocNo, head) AS n FROM BCStkIssue2
      WHERE DocNo LIKE CONCAT(head, '%')) d;
  RETURN zm_docno_text('IC', last_no + 1);
END$$

-- Stock requisitions: IK numbers, looked up in both stock-issue header tables.
CREATE FUNCTION Get_IKDocno() RETURNS VARCHAR(20)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE head VARCHAR(20);
  DECLARE last_no BIGINT;
  SET head = CONCAT('IK', zm_docno_period(), '-');
  SELECT COALESCE(MAX(n), 0) INTO last_no FROM (
    SELECT zm_docno_running(DocNo, head) AS n FROM BCStkIssue2
      WHERE DocNo LIKE CONCAT(head, '%')
    UNION ALL
    SELECT zm_docno_running(DocNo, head) AS n FROM BCStkIssue
      WHERE DocNo LIKE CONCAT(head, '%')) d;
  RETURN zm_docno_text('IK', last_no + 1);
END$$

-- Label lines of a finished-goods document: one row per document line, in
-- line order, with the product name, quantity, value, unit name, lot, item
-- code and the text the QR code carries (document, item, lot and quantity).
CREATE PROCEDURE Finishgood(IN p_DocNo VARCHAR(20))
  READS SQL DATA
BEGIN
  SELECT CAST(COALESCE(I.Name1, S.ItemName) AS CHAR(200)) AS Name1,
         S.Qty AS Qty,
         S.Amount AS Amount,
         CAST(U.Name AS CHAR(50)) AS Name,
         CAST(S.LotNumber AS CHAR(255)) AS LotNumber,
         CAST(S.ItemCode AS CHAR(25)) AS code,
         CAST(CONCAT('DocNo=', S.DocNo, ';Item=', COALESCE(S.ItemCode, ''),
                     ';Lot=', COALESCE(S.LotNumber, ''),
                     ';Qty=', TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(S.Qty AS CHAR))))
              AS CHAR(8000)) AS url
    FROM BCFinishGoodsSub S
    LEFT JOIN BCItem I ON I.Code = S.ItemCode
    LEFT JOIN BCItemUnit U ON U.Code = S.UnitCode
   WHERE S.DocNo = p_DocNo
   ORDER BY S.LineNumber, S.roworder;
END$$

DELIMITER ;

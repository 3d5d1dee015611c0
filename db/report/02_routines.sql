-- Serial numbers, Thai date texts and the plan-line link.

DELIMITER $$

-- "6912" for December 2026: BE year modulo 100 and month, of today.
CREATE FUNCTION zm_serial_period() RETURNS CHAR(4)
  NOT DETERMINISTIC NO SQL
BEGIN
  RETURN CONCAT(LPAD(MOD(YEAR(CURDATE()) + 543, 100), 2, '0'),
                LPAD(MONTH(CURDATE()), 2, '0'));
END$$

-- The next number of a serial as text (MP6912-0001); reads only, so it
-- gives the same text until set_serial advances the serial. A kind without
-- a row counts from 1 with an empty prefix.
CREATE FUNCTION get_serial(kind INT) RETURNS VARCHAR(50)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE cur CHAR(4);
  DECLARE p VARCHAR(10) DEFAULT '';
  DECLARE per CHAR(4) DEFAULT '';
  DECLARE n INT DEFAULT 0;
  DECLARE next_no INT;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET p = '', per = '', n = 0;
  SET cur = zm_serial_period();
  SELECT prefix, period, last_no INTO p, per, n FROM serials WHERE serial_kind = kind;
  SET next_no = IF(per = cur, n + 1, 1);
  RETURN CONCAT(p, cur, '-', IF(next_no < 10000, LPAD(next_no, 4, '0'), CAST(next_no AS CHAR)));
END$$

-- Advances a serial by one, in one statement (two callers never get the same
-- number from it); a new month starts again at 1.
CREATE PROCEDURE set_serial(IN kind INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE cur CHAR(4);
  SET cur = zm_serial_period();
  INSERT INTO serials (serial_kind, prefix, period, last_no)
  VALUES (kind, '', cur, 1)
  ON DUPLICATE KEY UPDATE last_no = IF(period = cur, last_no + 1, 1), period = cur;
END$$

CREATE FUNCTION zm_thai_month_name(m INT) RETURNS VARCHAR(20)
  DETERMINISTIC NO SQL
BEGIN
  RETURN ELT(m, 'มกราคม', 'กุมภาพันธ์', 'มีนาคม', 'เมษายน', 'พฤษภาคม', 'มิถุนายน',
             'กรกฎาคม', 'สิงหาคม', 'กันยายน', 'ตุลาคม', 'พฤศจิกายน', 'ธันวาคม');
END$$

-- "15 สิงหาคม 2564": full Thai month name, Buddhist-era year.
CREATE FUNCTION get_thaidate_full_month(d DATETIME) RETURNS VARCHAR(50)
  DETERMINISTIC NO SQL
BEGIN
  IF d IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN CONCAT(DAY(d), ' ', zm_thai_month_name(MONTH(d)), ' ', YEAR(d) + 543);
END$$

-- "15 ส.ค. 2564": abbreviated Thai month, at most 13 characters.
CREATE FUNCTION get_thaidate2(d DATETIME) RETURNS VARCHAR(15)
  DETERMINISTIC NO SQL
BEGIN
  IF d IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN CONCAT(DAY(d), ' ',
                ELT(MONTH(d), 'ม.ค.', 'ก.พ.', 'มี.ค.', 'เม.ย.', 'พ.ค.', 'มิ.ย.', 'ก.ค.',
                    'ส.ค.', 'ก.ย.', 'ต.ค.', 'พ.ย.', 'ธ.ค.'),
                ' ', YEAR(d) + 543);
END$$

-- The lot text "15/08/2564": dd/mm/yyyy with the Buddhist-era year.
CREATE FUNCTION get_thaidate3(d DATETIME) RETURNS VARCHAR(15)
  DETERMINISTIC NO SQL
BEGIN
  IF d IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN CONCAT(DATE_FORMAT(d, '%d/%m/'), YEAR(d) + 543);
END$$

CREATE TRIGGER zm_plan_detail_link_insert BEFORE INSERT ON zm_plan_detail
FOR EACH ROW
BEGIN
  IF NEW.plan_id IS NULL THEN
    SET NEW.plan_id = (SELECT plan_id FROM zm_plan WHERE doc_no = NEW.doc_no LIMIT 1);
  END IF;
END$$

CREATE TRIGGER zm_plan_detail_link_update BEFORE UPDATE ON zm_plan_detail
FOR EACH ROW
BEGIN
  IF NOT (NEW.doc_no <=> OLD.doc_no) OR NEW.plan_id IS NULL THEN
    SET NEW.plan_id = (SELECT plan_id FROM zm_plan WHERE doc_no = NEW.doc_no LIMIT 1);
  END IF;
END$$

DELIMITER ;

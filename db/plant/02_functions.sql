-- Date texts of the plant database.

DELIMITER $$

-- "15 สิงหาคม 2564": day without leading zero, full Thai month name, year of
-- the Buddhist era. NULL gives NULL.
CREATE FUNCTION ThaidateFullMounth(d DATETIME) RETURNS VARCHAR(50)
  DETERMINISTIC NO SQL
BEGIN
  IF d IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN CONCAT(DAY(d), ' ',
                ELT(MONTH(d), 'มกราคม', 'กุมภาพันธ์', 'มีนาคม', 'เมษายน', 'พฤษภาคม',
                    'มิถุนายน', 'กรกฎาคม', 'สิงหาคม', 'กันยายน', 'ตุลาคม', 'พฤศจิกายน',
                    'ธันวาคม'),
                ' ', YEAR(d) + 543);
END$$

DELIMITER ;

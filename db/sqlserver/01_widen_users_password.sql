-- Run once on the plant database of a real SQL Server installation before
-- the first use of this version of ZM.
--
-- users.password is 50 characters wide in existing databases; the Argon2id
-- hash text that the program stores (libsodium's crypto_pwhash_str form,
-- "$argon2id$v=19$m=...,t=...,p=...$salt$hash") is about 100 characters.
-- The column becomes nvarchar(255); its nullability is kept, and legacy
-- plain passwords stay readable until each user is saved again.
-- The script can be run more than once.

SET NOCOUNT ON;
SET XACT_ABORT ON;

IF OBJECT_ID(N'dbo.users', N'U') IS NULL
BEGIN
    RAISERROR(N'Table dbo.users not found: run this script on the plant database.', 16, 1);
    RETURN;
END;

DECLARE @max_length smallint, @is_nullable bit, @type sysname;
SELECT @max_length = c.max_length, @is_nullable = c.is_nullable, @type = t.name
FROM sys.columns AS c
JOIN sys.types AS t ON t.user_type_id = c.user_type_id
WHERE c.object_id = OBJECT_ID(N'dbo.users') AND c.name = N'password';

IF @type IS NULL
BEGIN
    RAISERROR(N'Column dbo.users.password not found.', 16, 1);
    RETURN;
END;

-- max_length is in bytes: nvarchar(255) is 510, nvarchar(max) is -1.
IF @max_length <> -1 AND NOT (@type = N'nvarchar' AND @max_length >= 510)
BEGIN
    IF @is_nullable = 1
        ALTER TABLE dbo.users ALTER COLUMN [password] nvarchar(255) NULL;
    ELSE
        ALTER TABLE dbo.users ALTER COLUMN [password] nvarchar(255) NOT NULL;
    PRINT N'dbo.users.password widened to nvarchar(255).';
END
ELSE
    PRINT N'dbo.users.password is wide enough already.';

-- What the server and salary-admin send to SQL Server, checked by hand against the
-- Transact-SQL reference (SELECT with TOP (n), CREATE TABLE, CREATE INDEX with a filter):
-- SQL Server cannot run here, so any change to this text needs the same check.
-- Statements end at a line "GO"; lines starting with "--" are notes.
-- The dialect: a row limit, with and without DISTINCT; an insert with its generated id read
-- back in the same batch; a Boolean; the session's lock timeout; the planner's
-- statistics refreshed; an employee's row held until the transaction ends; rows written
-- back with the ids they had (a restore from the change history).
SELECT TOP (50) code, name FROM employees ORDER BY code
GO
SELECT DISTINCT TOP (1) montid FROM payment ORDER BY montid DESC
GO
INSERT INTO payment (montid, code, lcode, money) VALUES (:montid, :code, :lcode, :money); SELECT CAST(SCOPE_IDENTITY() AS BIGINT) AS id
GO
SELECT code FROM datalist WHERE cstat = 1
GO
SET LOCK_TIMEOUT 30000
GO
UPDATE STATISTICS employees
GO
SELECT E.code FROM employees E WITH (UPDLOCK, ROWLOCK) WHERE E.code = :code
GO
SET IDENTITY_INSERT payment ON
GO
-- The schema step: admin/schema/sqlserver.sql as splitStatements cuts it.
CREATE TABLE SRtype (
tcode nvarchar(5) NOT NULL,
tname varchar(50) COLLATE Thai_CI_AS NULL,
CONSTRAINT PK_SRtype PRIMARY KEY (tcode)
)
GO
CREATE TABLE SRstatus (
stcode nvarchar(5) NOT NULL,
stname nvarchar(100) NULL,
CONSTRAINT PK_SRstatus PRIMARY KEY (stcode)
)
GO
CREATE TABLE SRposition (
pcode nvarchar(5) NOT NULL,
pname nvarchar(100) NULL,
CONSTRAINT PK_SRposition PRIMARY KEY (pcode)
)
GO
CREATE TABLE SRgroup (
gcode nvarchar(5) NOT NULL,
gname nvarchar(100) NULL,
CONSTRAINT PK_SRgroup PRIMARY KEY (gcode)
)
GO
CREATE TABLE mdep (
DEPCODE nvarchar(5) NOT NULL,
DEPNAME nvarchar(50) NULL,
CONSTRAINT PK_mdep PRIMARY KEY (DEPCODE)
)
GO
CREATE TABLE employees (
code nvarchar(6) NULL,
employid nvarchar(13) NULL,
name nvarchar(50) NULL,
salary money NULL,
positionid nvarchar(5) NULL,
banknumber nvarchar(15) NULL,
idcard nvarchar(13) NULL,
taxid nvarchar(13) NULL,
address nvarchar(250) NULL,
dept nvarchar(5) NULL,
groupdata nvarchar(5) NULL,
status nvarchar(5) NULL,
types nvarchar(5) NULL,
icare nvarchar(5) NULL,
sortby nvarchar(10) NULL,
inserted date NULL,
updated date NULL,
insertBy nvarchar(10) NULL,
updateBy nvarchar(10) NULL,
sent char(1) NULL,
password nvarchar(13) NULL,
LastConnect datetime2 NULL,
LastIp nvarchar(20) NULL,
picture varbinary(max) NULL,
rowver int NOT NULL DEFAULT 0
)
GO
CREATE UNIQUE INDEX UX_employees_code ON employees (code) WHERE code IS NOT NULL
GO
CREATE INDEX IX_employees_groupdata ON employees (groupdata, code)
GO
CREATE TABLE payment (
montid nvarchar(6) NULL,
code nvarchar(6) NULL,
lcode nvarchar(3) NULL,
lname nvarchar(15) NULL,
lsname nvarchar(8) NULL,
money money NULL,
id bigint IDENTITY(1, 1) NOT NULL,
banknumber nvarchar(15) NULL,
inserted date NULL,
updated date NULL,
insertBy nvarchar(10) NULL,
updateBy nvarchar(10) NULL,
sent char(1) NULL,
rowver int NOT NULL DEFAULT 0,
CONSTRAINT PK_payment PRIMARY KEY (id)
)
GO
CREATE INDEX IX_payment_montid ON payment (montid, code)
GO
CREATE INDEX IX_payment_code_montid ON payment (code, montid)
GO
CREATE INDEX IX_payment_lcode_montid ON payment (lcode, montid)
GO
CREATE TABLE datalist (
lcode nvarchar(3) NULL,
lcase int NULL,
lname nvarchar(250) NULL,
lsname nvarchar(30) NULL,
cstat bit NOT NULL,
taxmark nvarchar(10) NULL,
inserted date NULL,
updated date NULL,
insertBy nvarchar(10) NULL,
updateBy nvarchar(10) NULL,
sent char(1) NULL,
rowver int NOT NULL DEFAULT 0
)
GO
CREATE UNIQUE INDEX UX_datalist_lcode ON datalist (lcode) WHERE lcode IS NOT NULL
GO
CREATE TABLE musr (
USRCODE nvarchar(20) NOT NULL,
USRNAME nvarchar(100) NULL,
USRLOG nvarchar(50) NULL,
USRPASS nvarchar(255) NULL,
USRSTS nvarchar(10) NULL,
groupdata nvarchar(5) NULL,
LastConnect datetime2 NULL,
LastIp nvarchar(50) NULL,
canreopen int NOT NULL DEFAULT 0,
CONSTRAINT PK_musr PRIMARY KEY (USRCODE)
)
GO
CREATE INDEX IX_musr_USRLOG ON musr (USRLOG)
GO
CREATE TABLE changelog (
id bigint IDENTITY(1, 1) NOT NULL,
changed datetime2 NOT NULL,
usercode nvarchar(20) NULL,
username nvarchar(100) NULL,
clientip nvarchar(50) NULL,
groupdata nvarchar(5) NULL,
action nvarchar(20) NOT NULL,
rowkey nvarchar(20) NULL,
montid nvarchar(6) NULL,
oldvalues nvarchar(max) NULL,
newvalues nvarchar(max) NULL,
CONSTRAINT PK_changelog PRIMARY KEY (id)
)
GO
CREATE INDEX IX_changelog_groupdata_montid ON changelog (groupdata, montid, id)
GO
CREATE TABLE taxcert (
taxyear int NOT NULL,
code nvarchar(6) NOT NULL,
certno int NOT NULL,
groupdata nvarchar(5) NULL,
CONSTRAINT PK_taxcert PRIMARY KEY (taxyear, code)
)
GO
CREATE UNIQUE INDEX UX_taxcert_taxyear_certno ON taxcert (taxyear, certno)
GO
CREATE TABLE loginfailures (
kind nchar(1) NOT NULL,
keytext nvarchar(300) NOT NULL,
failures int NOT NULL,
windowstart bigint NOT NULL,
lastfailure bigint NOT NULL,
lockeduntil bigint NOT NULL,
locks int NOT NULL,
CONSTRAINT PK_loginfailures PRIMARY KEY (kind, keytext)
)
GO
CREATE TABLE closedmonth (
groupdata nvarchar(5) NOT NULL,
montid nvarchar(6) NOT NULL,
closed datetime2 NOT NULL,
usercode nvarchar(20) NULL,
username nvarchar(100) NULL,
CONSTRAINT PK_closedmonth PRIMARY KEY (groupdata, montid)
)
GO
CREATE TABLE closedemployees (
montid nvarchar(6) NOT NULL,
code nvarchar(6) NULL,
employid nvarchar(13) NULL,
name nvarchar(50) NULL,
salary money NULL,
positionid nvarchar(5) NULL,
banknumber nvarchar(15) NULL,
idcard nvarchar(13) NULL,
taxid nvarchar(13) NULL,
address nvarchar(250) NULL,
dept nvarchar(5) NULL,
groupdata nvarchar(5) NOT NULL,
status nvarchar(5) NULL,
types nvarchar(5) NULL,
icare nvarchar(5) NULL,
sortby nvarchar(10) NULL,
inserted date NULL,
updated date NULL,
insertBy nvarchar(10) NULL,
updateBy nvarchar(10) NULL,
sent char(1) NULL
)
GO
CREATE INDEX IX_closedemployees_month ON closedemployees (montid, groupdata, code)
GO
CREATE INDEX IX_closedemployees_code ON closedemployees (code, montid)
GO
CREATE TABLE changekept (
changeid bigint NOT NULL,
keptrows nvarchar(max) NOT NULL,
restoredby bigint NULL,
CONSTRAINT PK_changekept PRIMARY KEY (changeid)
)
GO
CREATE TABLE taxbands (
fromyear int NOT NULL,
fromincome money NOT NULL,
rate money NOT NULL,
rowver int NOT NULL DEFAULT 0,
CONSTRAINT PK_taxbands PRIMARY KEY (fromyear, fromincome)
)
GO
INSERT INTO taxbands (fromyear, fromincome, rate) VALUES (2017, 0, 0), (2017, 150000, 5),
(2017, 300000, 10), (2017, 500000, 15), (2017, 750000, 20), (2017, 1000000, 25),
(2017, 2000000, 30), (2017, 5000000, 35)
GO
CREATE TABLE taxparams (
fromyear int NOT NULL,
name nvarchar(20) NOT NULL,
amount money NULL,
cap money NULL,
rowver int NOT NULL DEFAULT 0,
CONSTRAINT PK_taxparams PRIMARY KEY (fromyear, name)
)
GO
INSERT INTO taxparams (fromyear, name, amount, cap) VALUES (2017, 'expense', 50, 100000),
(2017, 'personal', 60000, NULL), (2017, 'spouse', 60000, NULL), (2017, 'child', 30000, 3),
(2017, 'laterchild', 60000, 2018), (2017, 'parent', 30000, 4), (2017, 'fund', 15, 500000),
(2017, 'life', NULL, 100000), (2017, 'health', NULL, 25000), (2017, 'insurance', NULL, 100000),
(2017, 'homeloan', NULL, 100000)
GO
CREATE TABLE taxprofile (
taxyear int NOT NULL,
code nvarchar(6) NOT NULL,
spouse int NOT NULL DEFAULT 0,
childyears nvarchar(60) NULL,
parents int NOT NULL DEFAULT 0,
lifeins money NULL,
healthins money NULL,
homeloan money NULL,
lastmonth int NULL,
rowver int NOT NULL DEFAULT 0,
CONSTRAINT PK_taxprofile PRIMARY KEY (taxyear, code)
)
GO
-- salary-admin upgrade: each column as the schema file defines it, the tables as it creates them.
ALTER TABLE employees ADD rowver int NOT NULL DEFAULT 0
GO
ALTER TABLE payment ADD rowver int NOT NULL DEFAULT 0
GO
ALTER TABLE datalist ADD rowver int NOT NULL DEFAULT 0
GO
ALTER TABLE employees ADD taxid nvarchar(13) NULL
GO
ALTER TABLE employees ADD address nvarchar(250) NULL
GO
ALTER TABLE datalist ADD taxmark nvarchar(10) NULL
GO
ALTER TABLE musr ADD canreopen int NOT NULL DEFAULT 0
GO
CREATE TABLE changelog (
id bigint IDENTITY(1, 1) NOT NULL,
changed datetime2 NOT NULL,
usercode nvarchar(20) NULL,
username nvarchar(100) NULL,
clientip nvarchar(50) NULL,
groupdata nvarchar(5) NULL,
action nvarchar(20) NOT NULL,
rowkey nvarchar(20) NULL,
montid nvarchar(6) NULL,
oldvalues nvarchar(max) NULL,
newvalues nvarchar(max) NULL,
CONSTRAINT PK_changelog PRIMARY KEY (id)
)
GO
CREATE INDEX IX_changelog_groupdata_montid ON changelog (groupdata, montid, id)
GO
CREATE TABLE taxcert (
taxyear int NOT NULL,
code nvarchar(6) NOT NULL,
certno int NOT NULL,
groupdata nvarchar(5) NULL,
CONSTRAINT PK_taxcert PRIMARY KEY (taxyear, code)
)
GO
CREATE UNIQUE INDEX UX_taxcert_taxyear_certno ON taxcert (taxyear, certno)
GO
CREATE TABLE loginfailures (
kind nchar(1) NOT NULL,
keytext nvarchar(300) NOT NULL,
failures int NOT NULL,
windowstart bigint NOT NULL,
lastfailure bigint NOT NULL,
lockeduntil bigint NOT NULL,
locks int NOT NULL,
CONSTRAINT PK_loginfailures PRIMARY KEY (kind, keytext)
)
GO
CREATE TABLE closedmonth (
groupdata nvarchar(5) NOT NULL,
montid nvarchar(6) NOT NULL,
closed datetime2 NOT NULL,
usercode nvarchar(20) NULL,
username nvarchar(100) NULL,
CONSTRAINT PK_closedmonth PRIMARY KEY (groupdata, montid)
)
GO
CREATE TABLE closedemployees (
montid nvarchar(6) NOT NULL,
code nvarchar(6) NULL,
employid nvarchar(13) NULL,
name nvarchar(50) NULL,
salary money NULL,
positionid nvarchar(5) NULL,
banknumber nvarchar(15) NULL,
idcard nvarchar(13) NULL,
taxid nvarchar(13) NULL,
address nvarchar(250) NULL,
dept nvarchar(5) NULL,
groupdata nvarchar(5) NOT NULL,
status nvarchar(5) NULL,
types nvarchar(5) NULL,
icare nvarchar(5) NULL,
sortby nvarchar(10) NULL,
inserted date NULL,
updated date NULL,
insertBy nvarchar(10) NULL,
updateBy nvarchar(10) NULL,
sent char(1) NULL
)
GO
CREATE INDEX IX_closedemployees_month ON closedemployees (montid, groupdata, code)
GO
CREATE INDEX IX_closedemployees_code ON closedemployees (code, montid)
GO
CREATE TABLE changekept (
changeid bigint NOT NULL,
keptrows nvarchar(max) NOT NULL,
restoredby bigint NULL,
CONSTRAINT PK_changekept PRIMARY KEY (changeid)
)
GO
CREATE TABLE taxbands (
fromyear int NOT NULL,
fromincome money NOT NULL,
rate money NOT NULL,
rowver int NOT NULL DEFAULT 0,
CONSTRAINT PK_taxbands PRIMARY KEY (fromyear, fromincome)
)
GO
INSERT INTO taxbands (fromyear, fromincome, rate) VALUES (2017, 0, 0), (2017, 150000, 5),
(2017, 300000, 10), (2017, 500000, 15), (2017, 750000, 20), (2017, 1000000, 25),
(2017, 2000000, 30), (2017, 5000000, 35)
GO
CREATE TABLE taxparams (
fromyear int NOT NULL,
name nvarchar(20) NOT NULL,
amount money NULL,
cap money NULL,
rowver int NOT NULL DEFAULT 0,
CONSTRAINT PK_taxparams PRIMARY KEY (fromyear, name)
)
GO
INSERT INTO taxparams (fromyear, name, amount, cap) VALUES (2017, 'expense', 50, 100000),
(2017, 'personal', 60000, NULL), (2017, 'spouse', 60000, NULL), (2017, 'child', 30000, 3),
(2017, 'laterchild', 60000, 2018), (2017, 'parent', 30000, 4), (2017, 'fund', 15, 500000),
(2017, 'life', NULL, 100000), (2017, 'health', NULL, 25000), (2017, 'insurance', NULL, 100000),
(2017, 'homeloan', NULL, 100000)
GO
CREATE TABLE taxprofile (
taxyear int NOT NULL,
code nvarchar(6) NOT NULL,
spouse int NOT NULL DEFAULT 0,
childyears nvarchar(60) NULL,
parents int NOT NULL DEFAULT 0,
lifeins money NULL,
healthins money NULL,
homeloan money NULL,
lastmonth int NULL,
rowver int NOT NULL DEFAULT 0,
CONSTRAINT PK_taxprofile PRIMARY KEY (taxyear, code)
)
GO
-- salary-admin check reads the catalogue: the columns with their types, widths, identity and
-- whether their collation holds Thai; the indexes' key columns; the tables with statistics.
SELECT c.TABLE_NAME AS t, c.COLUMN_NAME AS c, c.DATA_TYPE AS type, c.CHARACTER_MAXIMUM_LENGTH AS width, CAST(c.NUMERIC_SCALE AS INT) AS scale, COLUMNPROPERTY(OBJECT_ID(QUOTENAME(c.TABLE_SCHEMA) + '.' + QUOTENAME(c.TABLE_NAME)), c.COLUMN_NAME, 'IsIdentity') AS generated, CASE WHEN c.DATA_TYPE IN ('varchar', 'char', 'text') AND CAST(COLLATIONPROPERTY(c.COLLATION_NAME, 'CodePage') AS INT) NOT IN (874, 65001) THEN 0 ELSE 1 END AS thai FROM INFORMATION_SCHEMA.COLUMNS c WHERE c.TABLE_SCHEMA = SCHEMA_NAME()
GO
SELECT t.name AS t, i.name AS i, CAST(i.is_unique AS INT) AS u, c.name AS c FROM sys.indexes i JOIN sys.tables t ON t.object_id = i.object_id JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id WHERE ic.key_ordinal > 0 AND t.schema_id = SCHEMA_ID() ORDER BY t.name, i.name, ic.key_ordinal
GO
SELECT DISTINCT OBJECT_NAME(s.object_id) AS t FROM sys.stats s WHERE STATS_DATE(s.object_id, s.stats_id) IS NOT NULL
GO

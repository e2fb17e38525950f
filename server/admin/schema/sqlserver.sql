-- Payroll ledger tables for Microsoft SQL Server.
-- No foreign keys: the ledger must tolerate codes that match no lookup row,
-- entries whose employee was deleted, and items removed from the catalogue.
-- The unique code indexes skip NULL so that a person or item saved without a
-- code yet is accepted, as on the other engines.

CREATE TABLE SRtype (
    tcode nvarchar(5) NOT NULL,
    -- non-Unicode: needs a Thai code page to hold Thai text
    tname varchar(50) COLLATE Thai_CI_AS NULL,
    CONSTRAINT PK_SRtype PRIMARY KEY (tcode)
);

CREATE TABLE SRstatus (
    stcode nvarchar(5) NOT NULL,
    stname nvarchar(100) NULL,
    CONSTRAINT PK_SRstatus PRIMARY KEY (stcode)
);

CREATE TABLE SRposition (
    pcode nvarchar(5) NOT NULL,
    pname nvarchar(100) NULL,
    CONSTRAINT PK_SRposition PRIMARY KEY (pcode)
);

CREATE TABLE SRgroup (
    gcode nvarchar(5) NOT NULL,
    gname nvarchar(100) NULL,
    CONSTRAINT PK_SRgroup PRIMARY KEY (gcode)
);

CREATE TABLE mdep (
    DEPCODE nvarchar(5) NOT NULL,
    DEPNAME nvarchar(50) NULL,
    CONSTRAINT PK_mdep PRIMARY KEY (DEPCODE)
);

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
);

CREATE UNIQUE INDEX UX_employees_code ON employees (code) WHERE code IS NOT NULL;

CREATE INDEX IX_employees_groupdata ON employees (groupdata, code);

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
);

CREATE INDEX IX_payment_montid ON payment (montid, code);

CREATE INDEX IX_payment_code_montid ON payment (code, montid);

CREATE INDEX IX_payment_lcode_montid ON payment (lcode, montid);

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
);

CREATE UNIQUE INDEX UX_datalist_lcode ON datalist (lcode) WHERE lcode IS NOT NULL;

CREATE TABLE musr (
    USRCODE nvarchar(20) NOT NULL,
    USRNAME nvarchar(100) NULL,
    USRLOG nvarchar(50) NULL,
    -- an argon2id encoded hash, or legacy plain text until hashed
    USRPASS nvarchar(255) NULL,
    USRSTS nvarchar(10) NULL,
    groupdata nvarchar(5) NULL,
    LastConnect datetime2 NULL,
    LastIp nvarchar(50) NULL,
    -- 1: may reopen a closed month (the catalogue administrator always may)
    canreopen int NOT NULL DEFAULT 0,
    CONSTRAINT PK_musr PRIMARY KEY (USRCODE)
);

CREATE INDEX IX_musr_USRLOG ON musr (USRLOG);

-- One row per change made through the server, written in the change's own transaction. The
-- values are JSON text: an edit keeps only the fields it changed, an insert its new values, a
-- delete the values it removed, a bulk action its parameters and counts.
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
);

CREATE INDEX IX_changelog_groupdata_montid ON changelog (groupdata, montid, id);

-- The withholding certificates (50 ทวิ) of each tax year: the number an employee's certificate
-- got when it was first made, kept for every later print; numbers run per year. When and by
-- whom a number was given is in the change history.
CREATE TABLE taxcert (
    taxyear int NOT NULL,
    code nvarchar(6) NOT NULL,
    certno int NOT NULL,
    groupdata nvarchar(5) NULL,
    CONSTRAINT PK_taxcert PRIMARY KEY (taxyear, code)
);

CREATE UNIQUE INDEX UX_taxcert_taxyear_certno ON taxcert (taxyear, certno);

-- Failed logins of each user name (kind 'n') and client address ('a'), counted for every server
-- on this database: the failures within the window, its start, the last failure, the lock in
-- force and how many locks came before (milliseconds since 1970, UTC). Rows go once they count
-- for nothing.
CREATE TABLE loginfailures (
    kind nchar(1) NOT NULL,
    keytext nvarchar(300) NOT NULL,
    failures int NOT NULL,
    windowstart bigint NOT NULL,
    lastfailure bigint NOT NULL,
    lockeduntil bigint NOT NULL,
    locks int NOT NULL,
    CONSTRAINT PK_loginfailures PRIMARY KEY (kind, keytext)
);

-- A month closed when it is paid, per data group: while its row is here, no payment row of the
-- month of the group's employees is written, by any path. Who closed it, and when.
CREATE TABLE closedmonth (
    groupdata nvarchar(5) NOT NULL,
    montid nvarchar(6) NOT NULL,
    closed datetime2 NOT NULL,
    usercode nvarchar(20) NULL,
    username nvarchar(100) NULL,
    CONSTRAINT PK_closedmonth PRIMARY KEY (groupdata, montid)
);

-- The group's register as it stood when the month was closed: the month's lists and documents
-- read their employees from here, so that a later move, a new name or a new account leaves a
-- paid month as it was paid. Removed with the month's close when it is reopened.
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
);

CREATE INDEX IX_closedemployees_month ON closedemployees (montid, groupdata, code);

CREATE INDEX IX_closedemployees_code ON closedemployees (code, montid);

-- The rows a delete removed, kept with its changelog record (changeid) in the same transaction,
-- as JSON text: the table, its columns with their kinds, and the rows' values. restoredby is the
-- record of the restore that wrote them back.
CREATE TABLE changekept (
    changeid bigint NOT NULL,
    keptrows nvarchar(max) NOT NULL,
    restoredby bigint NULL,
    CONSTRAINT PK_changekept PRIMARY KEY (changeid)
);

-- The rates of the tax years from `fromyear` on, until a later set of rows: net income from
-- `fromincome` upwards is taxed at `rate` percent. A change of the law is a new set of rows.
CREATE TABLE taxbands (
    fromyear int NOT NULL,
    fromincome money NOT NULL,
    rate money NOT NULL,
    rowver int NOT NULL DEFAULT 0,
    CONSTRAINT PK_taxbands PRIMARY KEY (fromyear, fromincome)
);

INSERT INTO taxbands (fromyear, fromincome, rate) VALUES (2017, 0, 0), (2017, 150000, 5),
(2017, 300000, 10), (2017, 500000, 15), (2017, 750000, 20), (2017, 1000000, 25),
(2017, 2000000, 30), (2017, 5000000, 35);

-- The expense deduction and the allowances of the tax years from `fromyear` on: `amount` the
-- allowance (a percentage for expense and fund), `cap` its most (for child and parent the
-- number counted, for laterchild the year from which a second or later child counts so).
CREATE TABLE taxparams (
    fromyear int NOT NULL,
    name nvarchar(20) NOT NULL,
    amount money NULL,
    cap money NULL,
    rowver int NOT NULL DEFAULT 0,
    CONSTRAINT PK_taxparams PRIMARY KEY (fromyear, name)
);

INSERT INTO taxparams (fromyear, name, amount, cap) VALUES (2017, 'expense', 50, 100000),
(2017, 'personal', 60000, NULL), (2017, 'spouse', 60000, NULL), (2017, 'child', 30000, 3),
(2017, 'laterchild', 60000, 2018), (2017, 'parent', 30000, 4), (2017, 'fund', 15, 500000),
(2017, 'life', NULL, 100000), (2017, 'health', NULL, 25000), (2017, 'insurance', NULL, 100000),
(2017, 'homeloan', NULL, 100000);

-- What each employee declared for a tax year (ล.ย.01): a spouse without income (1), the
-- children's birth years, the parents, the premiums and the home loan's interest, and the month
-- of the year's last payment where the employment ends during the year.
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
);

-- Payroll ledger tables for SQLite.
-- Money columns are REAL and hold the amount itself, so that SQL compares and
-- multiplies amounts as on the other engines; the server rounds what it reads to
-- ten-thousandths and adds SUM exactly (its own SUM on each connection);
-- dates are ISO text ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS"); Booleans are 0 or 1.
-- No foreign keys: the ledger must tolerate codes that match no lookup row,
-- entries whose employee was deleted, and items removed from the catalogue.

CREATE TABLE SRtype (
    tcode TEXT NOT NULL PRIMARY KEY,
    tname TEXT NULL
);

CREATE TABLE SRstatus (
    stcode TEXT NOT NULL PRIMARY KEY,
    stname TEXT NULL
);

CREATE TABLE SRposition (
    pcode TEXT NOT NULL PRIMARY KEY,
    pname TEXT NULL
);

CREATE TABLE SRgroup (
    gcode TEXT NOT NULL PRIMARY KEY,
    gname TEXT NULL
);

CREATE TABLE mdep (
    DEPCODE TEXT NOT NULL PRIMARY KEY,
    DEPNAME TEXT NULL
);

CREATE TABLE employees (
    code TEXT NULL,
    employid TEXT NULL,
    name TEXT NULL,
    salary REAL NULL,
    positionid TEXT NULL,
    banknumber TEXT NULL,
    idcard TEXT NULL,
    taxid TEXT NULL,
    address TEXT NULL,
    dept TEXT NULL,
    groupdata TEXT NULL,
    status TEXT NULL,
    types TEXT NULL,
    icare TEXT NULL,
    sortby TEXT NULL,
    inserted TEXT NULL,
    updated TEXT NULL,
    insertBy TEXT NULL,
    updateBy TEXT NULL,
    sent TEXT NULL,
    password TEXT NULL,
    LastConnect TEXT NULL,
    LastIp TEXT NULL,
    picture BLOB NULL,
    rowver INTEGER NOT NULL DEFAULT 0
);

CREATE UNIQUE INDEX UX_employees_code ON employees (code);

CREATE INDEX IX_employees_groupdata ON employees (groupdata, code);

CREATE TABLE payment (
    montid TEXT NULL,
    code TEXT NULL,
    lcode TEXT NULL,
    lname TEXT NULL,
    lsname TEXT NULL,
    money REAL NULL,
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    banknumber TEXT NULL,
    inserted TEXT NULL,
    updated TEXT NULL,
    insertBy TEXT NULL,
    updateBy TEXT NULL,
    sent TEXT NULL,
    rowver INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX IX_payment_montid ON payment (montid, code);

CREATE INDEX IX_payment_code_montid ON payment (code, montid);

CREATE INDEX IX_payment_lcode_montid ON payment (lcode, montid);

CREATE TABLE datalist (
    lcode TEXT NULL,
    lcase INTEGER NULL,
    lname TEXT NULL,
    lsname TEXT NULL,
    cstat INTEGER NOT NULL,
    taxmark TEXT NULL,
    inserted TEXT NULL,
    updated TEXT NULL,
    insertBy TEXT NULL,
    updateBy TEXT NULL,
    sent TEXT NULL,
    rowver INTEGER NOT NULL DEFAULT 0
);

CREATE UNIQUE INDEX UX_datalist_lcode ON datalist (lcode);

CREATE TABLE musr (
    USRCODE TEXT NOT NULL PRIMARY KEY,
    USRNAME TEXT NULL,
    USRLOG TEXT NULL,
    -- an argon2id encoded hash, or legacy plain text until hashed
    USRPASS TEXT NULL,
    USRSTS TEXT NULL,
    groupdata TEXT NULL,
    LastConnect TEXT NULL,
    LastIp TEXT NULL,
    -- 1: may reopen a closed month (the catalogue administrator always may)
    canreopen INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX IX_musr_USRLOG ON musr (USRLOG);

-- One row per change made through the server, written in the change's own transaction. The
-- values are JSON text: an edit keeps only the fields it changed, an insert its new values, a
-- delete the values it removed, a bulk action its parameters and counts.
CREATE TABLE changelog (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    changed TEXT NOT NULL,
    usercode TEXT NULL,
    username TEXT NULL,
    clientip TEXT NULL,
    groupdata TEXT NULL,
    action TEXT NOT NULL,
    rowkey TEXT NULL,
    montid TEXT NULL,
    oldvalues TEXT NULL,
    newvalues TEXT NULL
);

CREATE INDEX IX_changelog_groupdata_montid ON changelog (groupdata, montid, id);

-- The withholding certificates (50 ทวิ) of each tax year: the number an employee's certificate
-- got when it was first made, kept for every later print; numbers run per year. When and by
-- whom a number was given is in the change history.
CREATE TABLE taxcert (
    taxyear INTEGER NOT NULL,
    code TEXT NOT NULL,
    certno INTEGER NOT NULL,
    groupdata TEXT NULL,
    CONSTRAINT PK_taxcert PRIMARY KEY (taxyear, code)
);

CREATE UNIQUE INDEX UX_taxcert_taxyear_certno ON taxcert (taxyear, certno);

-- Failed logins of each user name (kind 'n') and client address ('a'), counted for every server
-- on this database: the failures within the window, its start, the last failure, the lock in
-- force and how many locks came before (milliseconds since 1970, UTC). Rows go once they count
-- for nothing.
CREATE TABLE loginfailures (
    kind TEXT NOT NULL,
    keytext TEXT NOT NULL,
    failures INTEGER NOT NULL,
    windowstart INTEGER NOT NULL,
    lastfailure INTEGER NOT NULL,
    lockeduntil INTEGER NOT NULL,
    locks INTEGER NOT NULL,
    CONSTRAINT PK_loginfailures PRIMARY KEY (kind, keytext)
);

-- A month closed when it is paid, per data group: while its row is here, no payment row of the
-- month of the group's employees is written, by any path. Who closed it, and when.
CREATE TABLE closedmonth (
    groupdata TEXT NOT NULL,
    montid TEXT NOT NULL,
    closed TEXT NOT NULL,
    usercode TEXT NULL,
    username TEXT NULL,
    CONSTRAINT PK_closedmonth PRIMARY KEY (groupdata, montid)
);

-- The group's register as it stood when the month was closed: the month's lists and documents
-- read their employees from here, so that a later move, a new name or a new account leaves a
-- paid month as it was paid. Removed with the month's close when it is reopened.
CREATE TABLE closedemployees (
    montid TEXT NOT NULL,
    code TEXT NULL,
    employid TEXT NULL,
    name TEXT NULL,
    salary REAL NULL,
    positionid TEXT NULL,
    banknumber TEXT NULL,
    idcard TEXT NULL,
    taxid TEXT NULL,
    address TEXT NULL,
    dept TEXT NULL,
    groupdata TEXT NOT NULL,
    status TEXT NULL,
    types TEXT NULL,
    icare TEXT NULL,
    sortby TEXT NULL,
    inserted TEXT NULL,
    updated TEXT NULL,
    insertBy TEXT NULL,
    updateBy TEXT NULL,
    sent TEXT NULL
);

CREATE INDEX IX_closedemployees_month ON closedemployees (montid, groupdata, code);

CREATE INDEX IX_closedemployees_code ON closedemployees (code, montid);

-- The rows a delete removed, kept with its changelog record (changeid) in the same transaction,
-- as JSON text: the table, its columns with their kinds, and the rows' values. restoredby is the
-- record of the restore that wrote them back.
CREATE TABLE changekept (
    changeid INTEGER NOT NULL PRIMARY KEY,
    keptrows TEXT NOT NULL,
    restoredby INTEGER NULL
);

-- The rates of the tax years from `fromyear` on, until a later set of rows: net income from
-- `fromincome` upwards is taxed at `rate` percent. A change of the law is a new set of rows.
CREATE TABLE taxbands (
    fromyear INTEGER NOT NULL,
    fromincome REAL NOT NULL,
    rate REAL NOT NULL,
    rowver INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT PK_taxbands PRIMARY KEY (fromyear, fromincome)
);

INSERT INTO taxbands (fromyear, fromincome, rate) VALUES (2017, 0, 0), (2017, 150000, 5),
(2017, 300000, 10), (2017, 500000, 15), (2017, 750000, 20), (2017, 1000000, 25),
(2017, 2000000, 30), (2017, 5000000, 35);

-- The expense deduction and the allowances of the tax years from `fromyear` on: `amount` the
-- allowance (a percentage for expense and fund), `cap` its most (for child and parent the
-- number counted, for laterchild the year from which a second or later child counts so).
CREATE TABLE taxparams (
    fromyear INTEGER NOT NULL,
    name TEXT NOT NULL,
    amount REAL NULL,
    cap REAL NULL,
    rowver INTEGER NOT NULL DEFAULT 0,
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
    taxyear INTEGER NOT NULL,
    code TEXT NOT NULL,
    spouse INTEGER NOT NULL DEFAULT 0,
    childyears TEXT NULL,
    parents INTEGER NOT NULL DEFAULT 0,
    lifeins REAL NULL,
    healthins REAL NULL,
    homeloan REAL NULL,
    lastmonth INTEGER NULL,
    rowver INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT PK_taxprofile PRIMARY KEY (taxyear, code)
);

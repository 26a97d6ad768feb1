-- The database schema. Declared types are the type words the layer reads back: TEXT(n) and TEXT
-- for text, BYTE/INTEGER/LONG for 8/16/32-bit whole numbers, SINGLE, DOUBLE, CURRENCY, BOOLEAN
-- (stored -1/0) and DATETIME (stored 'YYYY-MM-DD HH:MM:SS'). Every text column ignores letter case
-- in comparisons, sorting, grouping and keys. The CHECK constraints are named size_, type_ and req_
-- + column so the layer reports a refused value with the right error number. A type check lists at
-- most two values after IN (a null is tested with IS NULL): SQLite compares two values directly but
-- builds a temporary table for a longer list, on every insert and update of the row.

CREATE TABLE Ze18Product (
    ProductID TEXT(25) COLLATE NOCASE NOT NULL CONSTRAINT type_ProductID CHECK (typeof(ProductID) IN ('text', 'null')) CONSTRAINT size_ProductID CHECK (length(ProductID) <= 25),
    ProductName TEXT(50) COLLATE NOCASE CONSTRAINT type_ProductName CHECK (typeof(ProductName) IN ('text', 'null')) CONSTRAINT size_ProductName CHECK (length(ProductName) <= 50),
    Barcode TEXT(25) COLLATE NOCASE CONSTRAINT type_Barcode CHECK (typeof(Barcode) IN ('text', 'null')) CONSTRAINT size_Barcode CHECK (length(Barcode) <= 25),
    VendorID TEXT(25) COLLATE NOCASE CONSTRAINT type_VendorID CHECK (typeof(VendorID) IN ('text', 'null')) CONSTRAINT size_VendorID CHECK (length(VendorID) <= 25),
    ReorderUnit TEXT COLLATE NOCASE CONSTRAINT type_ReorderUnit CHECK (typeof(ReorderUnit) IN ('text', 'null')),
    VendorUSize SINGLE CONSTRAINT type_VendorUSize CHECK (VendorUSize IS NULL OR typeof(VendorUSize) IN ('real', 'integer')),
    ReorderQty SINGLE CONSTRAINT type_ReorderQty CHECK (ReorderQty IS NULL OR typeof(ReorderQty) IN ('real', 'integer')),
    OnHandQty SINGLE CONSTRAINT type_OnHandQty CHECK (OnHandQty IS NULL OR typeof(OnHandQty) IN ('real', 'integer')),
    MinimumQty SINGLE CONSTRAINT type_MinimumQty CHECK (MinimumQty IS NULL OR typeof(MinimumQty) IN ('real', 'integer')),
    Manufacturer TEXT COLLATE NOCASE CONSTRAINT type_Manufacturer CHECK (typeof(Manufacturer) IN ('text', 'null')),
    Cost CURRENCY CONSTRAINT type_Cost CHECK (Cost IS NULL OR typeof(Cost) IN ('real', 'integer')),
    ListCost CURRENCY CONSTRAINT type_ListCost CHECK (ListCost IS NULL OR typeof(ListCost) IN ('real', 'integer')),
    ClassID LONG CONSTRAINT type_ClassID CHECK (ClassID IS NULL OR (typeof(ClassID) = 'integer' AND ClassID BETWEEN -2147483648 AND 2147483647)),
    Billable BOOLEAN CONSTRAINT type_Billable CHECK (Billable IS NULL OR Billable IN (-1, 0)),
    Status LONG CONSTRAINT type_Status CHECK (Status IS NULL OR (typeof(Status) = 'integer' AND Status BETWEEN -2147483648 AND 2147483647)),
    POStatusID LONG CONSTRAINT type_POStatusID CHECK (POStatusID IS NULL OR (typeof(POStatusID) = 'integer' AND POStatusID BETWEEN -2147483648 AND 2147483647)),
    Selected BOOLEAN CONSTRAINT type_Selected CHECK (Selected IS NULL OR Selected IN (-1, 0)),
    ToPrint BOOLEAN CONSTRAINT type_ToPrint CHECK (ToPrint IS NULL OR ToPrint IN (-1, 0)),
    Included BOOLEAN CONSTRAINT type_Included CHECK (Included IS NULL OR Included IN (-1, 0)),
    DateImported DATETIME CONSTRAINT type_DateImported CHECK (DateImported IS NULL OR (typeof(DateImported) = 'text' AND DateImported GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    ProductComment TEXT COLLATE NOCASE CONSTRAINT type_ProductComment CHECK (typeof(ProductComment) IN ('text', 'null')),
    RptQtyUsed CURRENCY CONSTRAINT type_RptQtyUsed CHECK (RptQtyUsed IS NULL OR typeof(RptQtyUsed) IN ('real', 'integer')),
    RptPercentUsed SINGLE CONSTRAINT type_RptPercentUsed CHECK (RptPercentUsed IS NULL OR typeof(RptPercentUsed) IN ('real', 'integer')),
    Barcode2 TEXT(25) COLLATE NOCASE CONSTRAINT type_Barcode2 CHECK (typeof(Barcode2) IN ('text', 'null')) CONSTRAINT size_Barcode2 CHECK (length(Barcode2) <= 25),
    SuggestBarcode TEXT COLLATE NOCASE CONSTRAINT type_SuggestBarcode CHECK (typeof(SuggestBarcode) IN ('text', 'null')),
    ReferenceID TEXT COLLATE NOCASE CONSTRAINT type_ReferenceID CHECK (typeof(ReferenceID) IN ('text', 'null')),
    VendorUOM TEXT COLLATE NOCASE CONSTRAINT type_VendorUOM CHECK (typeof(VendorUOM) IN ('text', 'null')),
    CONSTRAINT pk_Ze18Product PRIMARY KEY (ProductID)
);

CREATE TABLE Ze18Class (
    ClassID LONG NOT NULL CONSTRAINT type_ClassID CHECK (ClassID IS NULL OR (typeof(ClassID) = 'integer' AND ClassID BETWEEN -2147483648 AND 2147483647)),
    ClassName TEXT(25) COLLATE NOCASE CONSTRAINT type_ClassName CHECK (typeof(ClassName) IN ('text', 'null')) CONSTRAINT size_ClassName CHECK (length(ClassName) <= 25),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    CONSTRAINT pk_Ze18Class PRIMARY KEY (ClassID)
);

CREATE TABLE Ze18Vendor (
    VendorID TEXT(25) COLLATE NOCASE NOT NULL CONSTRAINT type_VendorID CHECK (typeof(VendorID) IN ('text', 'null')) CONSTRAINT size_VendorID CHECK (length(VendorID) <= 25),
    VendorName TEXT(50) COLLATE NOCASE CONSTRAINT type_VendorName CHECK (typeof(VendorName) IN ('text', 'null')) CONSTRAINT size_VendorName CHECK (length(VendorName) <= 50),
    Address1 TEXT COLLATE NOCASE CONSTRAINT type_Address1 CHECK (typeof(Address1) IN ('text', 'null')),
    Address2 TEXT COLLATE NOCASE CONSTRAINT type_Address2 CHECK (typeof(Address2) IN ('text', 'null')),
    City TEXT COLLATE NOCASE CONSTRAINT type_City CHECK (typeof(City) IN ('text', 'null')),
    Contact TEXT COLLATE NOCASE CONSTRAINT type_Contact CHECK (typeof(Contact) IN ('text', 'null')),
    Email TEXT COLLATE NOCASE CONSTRAINT type_Email CHECK (typeof(Email) IN ('text', 'null')),
    FaxPhone TEXT COLLATE NOCASE CONSTRAINT type_FaxPhone CHECK (typeof(FaxPhone) IN ('text', 'null')),
    WorkPhone TEXT COLLATE NOCASE CONSTRAINT type_WorkPhone CHECK (typeof(WorkPhone) IN ('text', 'null')),
    State TEXT COLLATE NOCASE CONSTRAINT type_State CHECK (typeof(State) IN ('text', 'null')),
    Zip TEXT COLLATE NOCASE CONSTRAINT type_Zip CHECK (typeof(Zip) IN ('text', 'null')),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    CONSTRAINT pk_Ze18Vendor PRIMARY KEY (VendorID)
);

CREATE TABLE Ze18Technician (
    TechID TEXT(10) COLLATE NOCASE NOT NULL CONSTRAINT type_TechID CHECK (typeof(TechID) IN ('text', 'null')) CONSTRAINT size_TechID CHECK (length(TechID) <= 10),
    TechName TEXT(25) COLLATE NOCASE CONSTRAINT type_TechName CHECK (typeof(TechName) IN ('text', 'null')) CONSTRAINT size_TechName CHECK (length(TechName) <= 25),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    TechComment TEXT COLLATE NOCASE CONSTRAINT type_TechComment CHECK (typeof(TechComment) IN ('text', 'null')),
    CONSTRAINT pk_Ze18Technician PRIMARY KEY (TechID)
);

CREATE TABLE Ze18UseLocation (
    UseLocationID TEXT(10) COLLATE NOCASE NOT NULL CONSTRAINT type_UseLocationID CHECK (typeof(UseLocationID) IN ('text', 'null')) CONSTRAINT size_UseLocationID CHECK (length(UseLocationID) <= 10),
    UseLocationName TEXT(25) COLLATE NOCASE CONSTRAINT type_UseLocationName CHECK (typeof(UseLocationName) IN ('text', 'null')) CONSTRAINT size_UseLocationName CHECK (length(UseLocationName) <= 25),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    CONSTRAINT pk_Ze18UseLocation PRIMARY KEY (UseLocationID)
);

CREATE TABLE Ze18POHeader (
    POHeaderID TEXT COLLATE NOCASE CONSTRAINT type_POHeaderID CHECK (typeof(POHeaderID) IN ('text', 'null')),
    POID TEXT(15) COLLATE NOCASE NOT NULL CONSTRAINT type_POID CHECK (typeof(POID) IN ('text', 'null')) CONSTRAINT size_POID CHECK (length(POID) <= 15),
    VendorID TEXT(25) COLLATE NOCASE CONSTRAINT type_VendorID CHECK (typeof(VendorID) IN ('text', 'null')) CONSTRAINT size_VendorID CHECK (length(VendorID) <= 25),
    PODate DATETIME CONSTRAINT type_PODate CHECK (PODate IS NULL OR (typeof(PODate) = 'text' AND PODate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    Status LONG CONSTRAINT type_Status CHECK (Status IS NULL OR (typeof(Status) = 'integer' AND Status BETWEEN -2147483648 AND 2147483647)),
    DateUploaded DATETIME CONSTRAINT type_DateUploaded CHECK (DateUploaded IS NULL OR (typeof(DateUploaded) = 'text' AND DateUploaded GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    DatePrinted DATETIME CONSTRAINT type_DatePrinted CHECK (DatePrinted IS NULL OR (typeof(DatePrinted) = 'text' AND DatePrinted GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    POComment TEXT COLLATE NOCASE CONSTRAINT type_POComment CHECK (typeof(POComment) IN ('text', 'null')),
    TechID TEXT(10) COLLATE NOCASE CONSTRAINT type_TechID CHECK (typeof(TechID) IN ('text', 'null')) CONSTRAINT size_TechID CHECK (length(TechID) <= 10),
    CONSTRAINT pk_Ze18POHeader PRIMARY KEY (POID)
);

CREATE TABLE Ze18PODetail (
    POHeaderID TEXT COLLATE NOCASE CONSTRAINT type_POHeaderID CHECK (typeof(POHeaderID) IN ('text', 'null')),
    PODetailID LONG NOT NULL CONSTRAINT type_PODetailID CHECK (PODetailID IS NULL OR (typeof(PODetailID) = 'integer' AND PODetailID BETWEEN -2147483648 AND 2147483647)),
    POID TEXT(15) COLLATE NOCASE CONSTRAINT type_POID CHECK (typeof(POID) IN ('text', 'null')) CONSTRAINT size_POID CHECK (length(POID) <= 15),
    LineNumber LONG CONSTRAINT type_LineNumber CHECK (LineNumber IS NULL OR (typeof(LineNumber) = 'integer' AND LineNumber BETWEEN -2147483648 AND 2147483647)),
    VendorID TEXT(25) COLLATE NOCASE CONSTRAINT type_VendorID CHECK (typeof(VendorID) IN ('text', 'null')) CONSTRAINT size_VendorID CHECK (length(VendorID) <= 25),
    VendorUOM TEXT COLLATE NOCASE CONSTRAINT type_VendorUOM CHECK (typeof(VendorUOM) IN ('text', 'null')),
    ProductID TEXT(25) COLLATE NOCASE CONSTRAINT type_ProductID CHECK (typeof(ProductID) IN ('text', 'null')) CONSTRAINT size_ProductID CHECK (length(ProductID) <= 25),
    ProductName TEXT(50) COLLATE NOCASE CONSTRAINT type_ProductName CHECK (typeof(ProductName) IN ('text', 'null')) CONSTRAINT size_ProductName CHECK (length(ProductName) <= 50),
    QtyOrdered SINGLE CONSTRAINT type_QtyOrdered CHECK (QtyOrdered IS NULL OR typeof(QtyOrdered) IN ('real', 'integer')),
    QtyReceived SINGLE CONSTRAINT type_QtyReceived CHECK (QtyReceived IS NULL OR typeof(QtyReceived) IN ('real', 'integer')),
    QtyBackOrder SINGLE CONSTRAINT type_QtyBackOrder CHECK (QtyBackOrder IS NULL OR typeof(QtyBackOrder) IN ('real', 'integer')),
    ProductUnitCost CURRENCY CONSTRAINT type_ProductUnitCost CHECK (ProductUnitCost IS NULL OR typeof(ProductUnitCost) IN ('real', 'integer')),
    ProductCost CURRENCY CONSTRAINT type_ProductCost CHECK (ProductCost IS NULL OR typeof(ProductCost) IN ('real', 'integer')),
    ProductUnitList CURRENCY CONSTRAINT type_ProductUnitList CHECK (ProductUnitList IS NULL OR typeof(ProductUnitList) IN ('real', 'integer')),
    ProductList CURRENCY CONSTRAINT type_ProductList CHECK (ProductList IS NULL OR typeof(ProductList) IN ('real', 'integer')),
    ProductReorderUnit TEXT COLLATE NOCASE CONSTRAINT type_ProductReorderUnit CHECK (typeof(ProductReorderUnit) IN ('text', 'null')),
    ProductPOConvQty SINGLE CONSTRAINT type_ProductPOConvQty CHECK (ProductPOConvQty IS NULL OR typeof(ProductPOConvQty) IN ('real', 'integer')),
    ProductReorderQty SINGLE CONSTRAINT type_ProductReorderQty CHECK (ProductReorderQty IS NULL OR typeof(ProductReorderQty) IN ('real', 'integer')),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    DateUploaded DATETIME CONSTRAINT type_DateUploaded CHECK (DateUploaded IS NULL OR (typeof(DateUploaded) = 'text' AND DateUploaded GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    CONSTRAINT pk_Ze18PODetail PRIMARY KEY (PODetailID)
);

CREATE TABLE Ze18ROHeader (
    ROHeaderID TEXT COLLATE NOCASE CONSTRAINT type_ROHeaderID CHECK (typeof(ROHeaderID) IN ('text', 'null')),
    BillID LONG NOT NULL CONSTRAINT type_BillID CHECK (BillID IS NULL OR (typeof(BillID) = 'integer' AND BillID BETWEEN -2147483648 AND 2147483647)),
    ROID TEXT(25) COLLATE NOCASE NOT NULL CONSTRAINT type_ROID CHECK (typeof(ROID) IN ('text', 'null')) CONSTRAINT size_ROID CHECK (length(ROID) <= 25),
    RODate DATETIME CONSTRAINT type_RODate CHECK (RODate IS NULL OR (typeof(RODate) = 'text' AND RODate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    Status LONG CONSTRAINT type_Status CHECK (Status IS NULL OR (typeof(Status) = 'integer' AND Status BETWEEN -2147483648 AND 2147483647)),
    CarYear TEXT COLLATE NOCASE CONSTRAINT type_CarYear CHECK (typeof(CarYear) IN ('text', 'null')),
    CarModel TEXT COLLATE NOCASE CONSTRAINT type_CarModel CHECK (typeof(CarModel) IN ('text', 'null')),
    CarMake TEXT COLLATE NOCASE CONSTRAINT type_CarMake CHECK (typeof(CarMake) IN ('text', 'null')),
    DatePrinted DATETIME CONSTRAINT type_DatePrinted CHECK (DatePrinted IS NULL OR (typeof(DatePrinted) = 'text' AND DatePrinted GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    ROComment TEXT COLLATE NOCASE CONSTRAINT type_ROComment CHECK (typeof(ROComment) IN ('text', 'null')),
    VIN TEXT COLLATE NOCASE CONSTRAINT type_VIN CHECK (typeof(VIN) IN ('text', 'null')),
    BodyStyle TEXT COLLATE NOCASE CONSTRAINT type_BodyStyle CHECK (typeof(BodyStyle) IN ('text', 'null')),
    InsuranceName TEXT COLLATE NOCASE CONSTRAINT type_InsuranceName CHECK (typeof(InsuranceName) IN ('text', 'null')),
    BodyHrs TEXT COLLATE NOCASE CONSTRAINT type_BodyHrs CHECK (typeof(BodyHrs) IN ('text', 'null')),
    RefinishHrs TEXT COLLATE NOCASE CONSTRAINT type_RefinishHrs CHECK (typeof(RefinishHrs) IN ('text', 'null')),
    TrimCode TEXT COLLATE NOCASE CONSTRAINT type_TrimCode CHECK (typeof(TrimCode) IN ('text', 'null')),
    TrimPackage TEXT COLLATE NOCASE CONSTRAINT type_TrimPackage CHECK (typeof(TrimPackage) IN ('text', 'null')),
    DateUploaded DATETIME CONSTRAINT type_DateUploaded CHECK (DateUploaded IS NULL OR (typeof(DateUploaded) = 'text' AND DateUploaded GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    CONSTRAINT pk_Ze18ROHeader PRIMARY KEY (ROID, BillID)
);

CREATE TABLE Ze18RODetail (
    ROHeaderID TEXT COLLATE NOCASE CONSTRAINT type_ROHeaderID CHECK (typeof(ROHeaderID) IN ('text', 'null')),
    RODetailID LONG NOT NULL CONSTRAINT type_RODetailID CHECK (RODetailID IS NULL OR (typeof(RODetailID) = 'integer' AND RODetailID BETWEEN -2147483648 AND 2147483647)),
    BillID LONG CONSTRAINT type_BillID CHECK (BillID IS NULL OR (typeof(BillID) = 'integer' AND BillID BETWEEN -2147483648 AND 2147483647)),
    ROID TEXT(25) COLLATE NOCASE CONSTRAINT type_ROID CHECK (typeof(ROID) IN ('text', 'null')) CONSTRAINT size_ROID CHECK (length(ROID) <= 25),
    LineNumber LONG CONSTRAINT type_LineNumber CHECK (LineNumber IS NULL OR (typeof(LineNumber) = 'integer' AND LineNumber BETWEEN -2147483648 AND 2147483647)),
    ProductID TEXT(25) COLLATE NOCASE CONSTRAINT type_ProductID CHECK (typeof(ProductID) IN ('text', 'null')) CONSTRAINT size_ProductID CHECK (length(ProductID) <= 25),
    ProductName TEXT(50) COLLATE NOCASE CONSTRAINT type_ProductName CHECK (typeof(ProductName) IN ('text', 'null')) CONSTRAINT size_ProductName CHECK (length(ProductName) <= 50),
    UseLocationID TEXT(10) COLLATE NOCASE CONSTRAINT type_UseLocationID CHECK (typeof(UseLocationID) IN ('text', 'null')) CONSTRAINT size_UseLocationID CHECK (length(UseLocationID) <= 10),
    TechID TEXT(10) COLLATE NOCASE CONSTRAINT type_TechID CHECK (typeof(TechID) IN ('text', 'null')) CONSTRAINT size_TechID CHECK (length(TechID) <= 10),
    Qty SINGLE CONSTRAINT type_Qty CHECK (Qty IS NULL OR typeof(Qty) IN ('real', 'integer')),
    ProductCost CURRENCY CONSTRAINT type_ProductCost CHECK (ProductCost IS NULL OR typeof(ProductCost) IN ('real', 'integer')),
    ProductList CURRENCY CONSTRAINT type_ProductList CHECK (ProductList IS NULL OR typeof(ProductList) IN ('real', 'integer')),
    Billable BOOLEAN CONSTRAINT type_Billable CHECK (Billable IS NULL OR Billable IN (-1, 0)),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    CONSTRAINT pk_Ze18RODetail PRIMARY KEY (RODetailID)
);

CREATE TABLE Ze18Adjustment (
    AdjType LONG CONSTRAINT type_AdjType CHECK (AdjType IS NULL OR (typeof(AdjType) = 'integer' AND AdjType BETWEEN -2147483648 AND 2147483647)),
    ProductID TEXT(25) COLLATE NOCASE CONSTRAINT type_ProductID CHECK (typeof(ProductID) IN ('text', 'null')) CONSTRAINT size_ProductID CHECK (length(ProductID) <= 25),
    AdjDate DATETIME CONSTRAINT type_AdjDate CHECK (AdjDate IS NULL OR (typeof(AdjDate) = 'text' AND AdjDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    Cost CURRENCY CONSTRAINT type_Cost CHECK (Cost IS NULL OR typeof(Cost) IN ('real', 'integer')),
    ListPrice CURRENCY CONSTRAINT type_ListPrice CHECK (ListPrice IS NULL OR typeof(ListPrice) IN ('real', 'integer')),
    AdjQty SINGLE CONSTRAINT type_AdjQty CHECK (AdjQty IS NULL OR typeof(AdjQty) IN ('real', 'integer')),
    OldQty SINGLE CONSTRAINT type_OldQty CHECK (OldQty IS NULL OR typeof(OldQty) IN ('real', 'integer')),
    NewQty SINGLE CONSTRAINT type_NewQty CHECK (NewQty IS NULL OR typeof(NewQty) IN ('real', 'integer')),
    ROID TEXT(25) COLLATE NOCASE CONSTRAINT type_ROID CHECK (typeof(ROID) IN ('text', 'null')) CONSTRAINT size_ROID CHECK (length(ROID) <= 25),
    ROBillID LONG CONSTRAINT type_ROBillID CHECK (ROBillID IS NULL OR (typeof(ROBillID) = 'integer' AND ROBillID BETWEEN -2147483648 AND 2147483647)),
    POID TEXT(15) COLLATE NOCASE CONSTRAINT type_POID CHECK (typeof(POID) IN ('text', 'null')) CONSTRAINT size_POID CHECK (length(POID) <= 15),
    VendorID TEXT(25) COLLATE NOCASE CONSTRAINT type_VendorID CHECK (typeof(VendorID) IN ('text', 'null')) CONSTRAINT size_VendorID CHECK (length(VendorID) <= 25),
    UseLocationID TEXT(10) COLLATE NOCASE CONSTRAINT type_UseLocationID CHECK (typeof(UseLocationID) IN ('text', 'null')) CONSTRAINT size_UseLocationID CHECK (length(UseLocationID) <= 10),
    TechID TEXT(10) COLLATE NOCASE CONSTRAINT type_TechID CHECK (typeof(TechID) IN ('text', 'null')) CONSTRAINT size_TechID CHECK (length(TechID) <= 10),
    Comment TEXT COLLATE NOCASE CONSTRAINT type_Comment CHECK (typeof(Comment) IN ('text', 'null'))
);

CREATE TABLE Ze18Kits (
    KitID LONG NOT NULL CONSTRAINT type_KitID CHECK (KitID IS NULL OR (typeof(KitID) = 'integer' AND KitID BETWEEN -2147483648 AND 2147483647)),
    KitName TEXT COLLATE NOCASE CONSTRAINT type_KitName CHECK (typeof(KitName) IN ('text', 'null')),
    KitDescription TEXT COLLATE NOCASE CONSTRAINT type_KitDescription CHECK (typeof(KitDescription) IN ('text', 'null')),
    CONSTRAINT pk_Ze18Kits PRIMARY KEY (KitID)
);

CREATE TABLE Ze18KitComponents (
    KitComponentID LONG NOT NULL CONSTRAINT type_KitComponentID CHECK (KitComponentID IS NULL OR (typeof(KitComponentID) = 'integer' AND KitComponentID BETWEEN -2147483648 AND 2147483647)),
    KitID LONG CONSTRAINT type_KitID CHECK (KitID IS NULL OR (typeof(KitID) = 'integer' AND KitID BETWEEN -2147483648 AND 2147483647)),
    ProductID TEXT(25) COLLATE NOCASE CONSTRAINT type_ProductID CHECK (typeof(ProductID) IN ('text', 'null')) CONSTRAINT size_ProductID CHECK (length(ProductID) <= 25),
    Barcode TEXT(25) COLLATE NOCASE CONSTRAINT type_Barcode CHECK (typeof(Barcode) IN ('text', 'null')) CONSTRAINT size_Barcode CHECK (length(Barcode) <= 25),
    ReorderUnit TEXT COLLATE NOCASE CONSTRAINT type_ReorderUnit CHECK (typeof(ReorderUnit) IN ('text', 'null')),
    Qty SINGLE CONSTRAINT type_Qty CHECK (Qty IS NULL OR typeof(Qty) IN ('real', 'integer')),
    VendorID TEXT(25) COLLATE NOCASE CONSTRAINT type_VendorID CHECK (typeof(VendorID) IN ('text', 'null')) CONSTRAINT size_VendorID CHECK (length(VendorID) <= 25),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    CONSTRAINT pk_Ze18KitComponents PRIMARY KEY (KitComponentID)
);

CREATE TABLE Ze18Version (
    DBVersion LONG CONSTRAINT type_DBVersion CHECK (DBVersion IS NULL OR (typeof(DBVersion) = 'integer' AND DBVersion BETWEEN -2147483648 AND 2147483647)),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))
);

CREATE TABLE Ze18LockCab (
    TechID TEXT(10) COLLATE NOCASE CONSTRAINT type_TechID CHECK (typeof(TechID) IN ('text', 'null')) CONSTRAINT size_TechID CHECK (length(TechID) <= 10),
    TechName TEXT(25) COLLATE NOCASE CONSTRAINT type_TechName CHECK (typeof(TechName) IN ('text', 'null')) CONSTRAINT size_TechName CHECK (length(TechName) <= 25),
    DateUpdated DATETIME CONSTRAINT type_DateUpdated CHECK (DateUpdated IS NULL OR (typeof(DateUpdated) = 'text' AND DateUpdated GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    LockNumber INTEGER CONSTRAINT type_LockNumber CHECK (LockNumber IS NULL OR (typeof(LockNumber) = 'integer' AND LockNumber BETWEEN -32768 AND 32767)),
    Unlock BOOLEAN CONSTRAINT type_Unlock CHECK (Unlock IS NULL OR Unlock IN (-1, 0)),
    HandleOpen BOOLEAN CONSTRAINT type_HandleOpen CHECK (HandleOpen IS NULL OR HandleOpen IN (-1, 0))
);

-- The handheld records the conduit has stored, by HotSync user, handheld table, the handheld
-- database's creation time (seconds since 1904) and the record's unique ID, with the SHA-256 of
-- the record's bytes (hex; Null in marks made before it was kept): a sync cut off after its
-- commit, or a handheld file offered twice, books nothing twice, and a new record that a handheld
-- wrote under an old identity is still stored.
CREATE TABLE Ze18HandheldUpload (
    HotSyncUser TEXT(40) COLLATE NOCASE NOT NULL CONSTRAINT type_HotSyncUser CHECK (typeof(HotSyncUser) IN ('text', 'null')) CONSTRAINT size_HotSyncUser CHECK (length(HotSyncUser) <= 40),
    TableName TEXT(32) COLLATE NOCASE NOT NULL CONSTRAINT type_TableName CHECK (typeof(TableName) IN ('text', 'null')) CONSTRAINT size_TableName CHECK (length(TableName) <= 32),
    DBCreated DOUBLE NOT NULL CONSTRAINT type_DBCreated CHECK (DBCreated IS NULL OR typeof(DBCreated) IN ('real', 'integer')),
    RecordUID LONG NOT NULL CONSTRAINT type_RecordUID CHECK (RecordUID IS NULL OR (typeof(RecordUID) = 'integer' AND RecordUID BETWEEN -2147483648 AND 2147483647)),
    DateUploaded DATETIME CONSTRAINT type_DateUploaded CHECK (DateUploaded IS NULL OR (typeof(DateUploaded) = 'text' AND DateUploaded GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')),
    RecordDigest TEXT(64) COLLATE NOCASE CONSTRAINT type_RecordDigest CHECK (typeof(RecordDigest) IN ('text', 'null')) CONSTRAINT size_RecordDigest CHECK (length(RecordDigest) <= 64),
    CONSTRAINT pk_Ze18HandheldUpload PRIMARY KEY (HotSyncUser, TableName, DBCreated, RecordUID)
);

CREATE TABLE ZE18POStatus (
    StatusID LONG NOT NULL CONSTRAINT type_StatusID CHECK (StatusID IS NULL OR (typeof(StatusID) = 'integer' AND StatusID BETWEEN -2147483648 AND 2147483647)),
    StatusName TEXT COLLATE NOCASE CONSTRAINT type_StatusName CHECK (typeof(StatusName) IN ('text', 'null')),
    CONSTRAINT pk_ZE18POStatus PRIMARY KEY (StatusID)
);

CREATE TABLE ZE18ROStatus (
    StatusID LONG NOT NULL CONSTRAINT type_StatusID CHECK (StatusID IS NULL OR (typeof(StatusID) = 'integer' AND StatusID BETWEEN -2147483648 AND 2147483647)),
    StatusName TEXT COLLATE NOCASE CONSTRAINT type_StatusName CHECK (typeof(StatusName) IN ('text', 'null')),
    CONSTRAINT pk_ZE18ROStatus PRIMARY KEY (StatusID)
);

CREATE TABLE ZE18ProductStatus (
    StatusID LONG NOT NULL CONSTRAINT type_StatusID CHECK (StatusID IS NULL OR (typeof(StatusID) = 'integer' AND StatusID BETWEEN -2147483648 AND 2147483647)),
    StatusName TEXT COLLATE NOCASE CONSTRAINT type_StatusName CHECK (typeof(StatusName) IN ('text', 'null')),
    CONSTRAINT pk_ZE18ProductStatus PRIMARY KEY (StatusID)
);

CREATE TABLE ZE18AdjustmentType (
    AdjID INTEGER NOT NULL CONSTRAINT type_AdjID CHECK (AdjID IS NULL OR (typeof(AdjID) = 'integer' AND AdjID BETWEEN -32768 AND 32767)),
    AdjName TEXT COLLATE NOCASE CONSTRAINT type_AdjName CHECK (typeof(AdjName) IN ('text', 'null')),
    SortOrder INTEGER CONSTRAINT type_SortOrder CHECK (SortOrder IS NULL OR (typeof(SortOrder) = 'integer' AND SortOrder BETWEEN -32768 AND 32767)),
    CONSTRAINT pk_ZE18AdjustmentType PRIMARY KEY (AdjID)
);

-- Indexes for the lookups and reports: barcode scans, a repair order's or purchase order's lines,
-- a product's ledger rows, the ledger by type and date (monthly snapshot) and by date (reports).
CREATE INDEX ix_Ze18Product_Barcode ON Ze18Product (Barcode);
CREATE INDEX ix_Ze18Product_Barcode2 ON Ze18Product (Barcode2);
CREATE INDEX ix_Ze18Product_VendorID ON Ze18Product (VendorID);
CREATE INDEX ix_Ze18RODetail_Bill ON Ze18RODetail (ROID, BillID);
CREATE INDEX ix_Ze18RODetail_ProductID ON Ze18RODetail (ProductID);
CREATE INDEX ix_Ze18ROHeader_BillID ON Ze18ROHeader (BillID);
CREATE INDEX ix_Ze18PODetail_POID ON Ze18PODetail (POID);
CREATE INDEX ix_Ze18PODetail_ProductID ON Ze18PODetail (ProductID);
CREATE UNIQUE INDEX ix_Ze18Adjustment_Key ON Ze18Adjustment (ProductID, AdjType, AdjDate);
CREATE INDEX ix_Ze18Adjustment_TypeDate ON Ze18Adjustment (AdjType, AdjDate);
CREATE INDEX ix_Ze18Adjustment_Date ON Ze18Adjustment (AdjDate);
CREATE INDEX ix_Ze18KitComponents_KitID ON Ze18KitComponents (KitID);
CREATE INDEX ix_Ze18HandheldUpload_Date ON Ze18HandheldUpload (DateUploaded);

-- Stored queries. Extended amounts are quantity times unit amount; a null quantity or amount
-- counts as 0 so a line without a cost does not blank its bill's total.
CREATE VIEW RODetailTotal AS
SELECT ROID, BillID,
       SUM(IFNULL(Qty, 0) * IFNULL(ProductCost, 0)) AS SumofExtendedCost,
       SUM(IFNULL(Qty, 0) * IFNULL(ProductList, 0)) AS SumofExtendedList
FROM Ze18RODetail
GROUP BY ROID, BillID;

-- Lines of printed bills, one row per product (and billable flag, which the profit report filters
-- and orders by). NetProfit is the unit list less the unit cost of the latest line; the sum is
-- the extended list less the extended cost.
CREATE VIEW RODetailTotalByVendor AS
SELECT d.ProductID AS ProductID,
       MAX(d.ProductName) AS ProductName,
       p.VendorID AS VendorID,
       SUM(IFNULL(d.Qty, 0) * IFNULL(d.ProductCost, 0)) AS SumofExtendedCost,
       SUM(IFNULL(d.Qty, 0) * IFNULL(d.ProductList, 0)) AS SumofExtendedList,
       MAX(IFNULL(d.ProductList, 0) - IFNULL(d.ProductCost, 0)) AS NetProfit,
       SUM(IFNULL(d.Qty, 0) * (IFNULL(d.ProductList, 0) - IFNULL(d.ProductCost, 0))) AS SumofExtendedNetProfit,
       d.Billable AS Billable,
       MAX(h.DatePrinted) AS MaxOfDatePrinted
FROM Ze18RODetail d
JOIN Ze18ROHeader h ON h.ROID = d.ROID AND h.BillID = d.BillID
LEFT JOIN Ze18Product p ON p.ProductID = d.ProductID
WHERE h.Status = 99
GROUP BY d.ProductID, p.VendorID, d.Billable;

-- A purchase order's totals over its ordered quantities at the order-unit cost and list.
CREATE VIEW PODetailTotal AS
SELECT POID,
       SUM(IFNULL(QtyOrdered, 0) * IFNULL(ProductCost, 0)) AS SumofExtendedCost,
       SUM(IFNULL(QtyOrdered, 0) * IFNULL(ProductList, 0)) AS SumofExtendedList
FROM Ze18PODetail
GROUP BY POID;

-- The label stock catalogue "Support.MDB": one row per stock, lengths in inches. The cabinet's
-- bin labels come first in ID order, so a first cabinet preview chooses them.
CREATE TABLE Avery (
    [Unique Product ID] TEXT(50) COLLATE NOCASE NOT NULL,
    [Product Description] TEXT(100) COLLATE NOCASE,
    [Top Margin] SINGLE,
    [Bottom Margin] SINGLE,
    [Left Margin] SINGLE,
    [Right Margin] SINGLE,
    [Orientation] TEXT(20) COLLATE NOCASE,
    [Label Height] SINGLE,
    [Label Width] SINGLE,
    [Number Sections Across] INTEGER,
    [Vertical Pitch] SINGLE,
    [Horiz Pitch] SINGLE,
    CONSTRAINT pk_Avery PRIMARY KEY ([Unique Product ID])
);

INSERT INTO Avery VALUES ('TB-0121', 'Cabinet bin labels 2-5/8 x 1-1/2 in, 21 per Letter sheet', 0.25, 0.25, 0.1875, 0.1875, 'Portrait', 1.5, 2.625, 3, 1.5, 2.75);
INSERT INTO Avery VALUES ('TB-0230', 'Address labels 1 x 2-5/8 in, 30 per Letter sheet', 0.5, 0.5, 0.1875, 0.1875, 'Portrait', 1, 2.625, 3, 1, 2.75);
INSERT INTO Avery VALUES ('TB-0320', 'Shipping labels 1 x 4 in, 20 per Letter sheet', 0.5, 0.5, 0.15625, 0.15625, 'Portrait', 1, 4, 2, 1, 4.1875);
INSERT INTO Avery VALUES ('TB-0410', 'Shipping labels 2 x 4 in, 10 per Letter sheet', 0.5, 0.5, 0.15625, 0.15625, 'Portrait', 2, 4, 2, 2, 4.1875);
INSERT INTO Avery VALUES ('TB-0580', 'Return address labels 1/2 x 1-3/4 in, 80 per Letter sheet', 0.5, 0.5, 0.28125, 0.28125, 'Portrait', 0.5, 1.75, 4, 0.5, 2.0625);
INSERT INTO Avery VALUES ('TB-9999', 'Custom', 1, 1, 0.5, 0.5, 'Portrait', 1, 2.63, 1, 1, 2.63);

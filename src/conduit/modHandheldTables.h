#pragma once
// The six handheld tables that the master download builds on the PC, one module object each,
// with its schema text. Each keeps its file handle for the whole run (0 while no file is open).
#include <QString>
#include <cstdint>

namespace tb {

class HandheldTableModule {
public:
    HandheldTableModule(QString tableName, QString schemaText);
    // True when the table's file in strPalmInstallFolder is open for writing: an open handle is
    // kept as it is, an existing file is opened unchanged, else the file is created ("DATA",
    // lngCreatorID) with the table's schema. False when creating it failed. Errors of the
    // library (a damaged existing file) reach the caller.
    bool OpenHandheldTable();
    // Writes and closes the file; the handle returns to 0.
    void CloseHandheldTable();
    // Lets the handle go without writing (a build that failed): the file keeps what was last
    // written, and the next open starts afresh.
    void DiscardHandheldTable();

    const QString &TableName() const { return tableName_; }
    const QString &SchemaText() const { return schemaText_; }
    int32_t Handle() const { return handle_; }
    // Tests: forget the handle without writing.
    void ResetHandle() { handle_ = 0; }

private:
    QString tableName_;
    QString schemaText_;
    int32_t handle_ = 0;
};

extern HandheldTableModule modZe18UseLocation;
extern HandheldTableModule modZe18Class;
extern HandheldTableModule modZe18Product;
extern HandheldTableModule modZe18Technician;
extern HandheldTableModule modZe18Barcode;
extern HandheldTableModule modZe18Vendor;

// The handheld program's own count table, read by the count upload and never created here.
extern const QString kZe18PhysicalSchema;

} // namespace tb

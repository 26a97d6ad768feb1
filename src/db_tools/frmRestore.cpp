/*
 * Lists the files of the backup folder in a grid and copies the chosen one to a target the user
 * confirms. Opening the window fills the grid, and each change of row decides whether the file can
 * be viewed. A restore takes the full path from a hidden column, asks for consent, target and
 * final confirmation, and hands the copying to RestoreBackupFile. A backup refused as damaged is
 * remembered in a set and in a lasting note, both of which the next refresh reads to mark the row
 * again. Restoring onto an .mdb file ends the program.
 */
#include "db_tools/frmRestore.h"
#include "platform/vb/VbStrings.h"

#include "core/ModDBFileLock.h"
#include "core/ModDBLifecycle.h"
#include "core/ModDBRestore.h"
#include "core/ModSettings.h"
#include "core/ModProgramFiles.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Prompts.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Processes.h"
#include "platform/vb/ErrorText.h"
#include "winbase/ModMainForms.h"
#include "core/AppServices.h"
#include "core/ModMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tb {

using namespace forms;

namespace {

// A copy of a database file ("*.mdb", "*.mdb_backup").
bool IsDatabaseCopyName(const QString &fileName) { return GetExtensionPart(fileName).toLower().startsWith(QLatin1String(".mdb")); }

} // namespace

// Works on the name alone and touches no file. The result is both what the grid shows and what
// RestoreNow proposes as the target name, so a change here changes the proposed target too.
QString RestoreDisplayName(const QString &fileName)
{
    // The extension comes with its dot: ".mdb_backup" has its underscore at index 4 and is cut to
    // ".mdb", while ".ini" has none and stays whole.
    QString ext = GetExtensionPart(fileName);
    const qsizetype underscore = ext.indexOf(QLatin1Char('_'));
    if (underscore >= 0) ext = ext.left(underscore);
    const QString name = GetToken(fileName, QStringLiteral("-"), 1) + ext;
    // A name that yields neither a first part nor an extension is shown unchanged, so the row
    // never has an empty name.
    return name.isEmpty() ? fileName : name;
}

int32_t RestoreSizeK(qint64 bytes)
{
    // Whole units only, the remainder dropped: 2047 bytes give 1 and 2048 give 2. Anything under
    // 1024, an empty file included, divides to 0 and is raised to 1.
    const qint64 k = bytes / 1024;
    return k < 1 ? 1 : static_cast<int32_t>(k);
}

frmRestore::frmRestore() : Form(QStringLiteral("frmRestore")) {}

void frmRestore::CreateControls()
{
    SetCaption(QStringLiteral("Restore File"));
    SetClientSize(9600, 6900);
    AddHeaderBar(this, QStringLiteral("Restore File"), 3000, 0);
    Label1 = Add<Label>(QStringLiteral("Label1"));
    Label1->SetWordWrap(true);
    Label1->SetCaption(QStringLiteral(
        "Select the &file you want to restore and press the Restore Now button.  Just click a column header to resort the "
        "data.  To search for an item, click in the column and type the first few characters - the first matching item "
        "will be displayed."));
    Label1->Move(120, 780, 9360, 660);
    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 1500, 9360, 3600);
    grdData->SetSelectionMode(grid::SelectionMode::ByRow);
    grdData->SetSortOnHeaderClick(true);
    grdData->SetAutoSearch(true);
    grdData->DblClick = [this] { RestoreNow(); };
    // Return does the same as a double click. The code is set to 0 first, so the key counts as
    // handled and does not also reach the grid's own typing search.
    grdData->KeyPress = [this](int &KeyAscii) {
        if (KeyAscii == vbKeyReturn) {
            KeyAscii = 0;
            RestoreNow();
        }
    };
    // Keeps the View button in step with the highlighted row, whether the row changes by mouse,
    // key or search.
    grdData->AfterRowColChange = [this](int, int, int, int) { RowChanged(); };
    Label2 = Add<Label>(QStringLiteral("Label2"));
    Label2->SetWordWrap(true);
    Label2->SetForeColor(QColor(192, 0, 0));
    Label2->SetCaption(QStringLiteral(
        "WARNING: These backups were made in the past and may now contain outdated information.  You should only use this "
        "restore function if you are absolutely sure you can't recover your data by any other means."));
    Label2->Move(120, 5160, 9360, 660);
    Label3 = Add<Label>(QStringLiteral("Label3"));
    Label3->SetCaption(QStringLiteral("Older backups are automatically deleted from the list on a regular basis."));
    Label3->Move(120, 5850, 9360, 255);
    chkAllFiles = Add<CheckBox>(QStringLiteral("chkAllFiles"));
    chkAllFiles->SetCaption(QStringLiteral("Show &All Files"));
    chkAllFiles->Move(120, 6360, 2400, 315);
    chkAllFiles->Click = [this] { RefreshGrid(); };
    cmdRestore = Add<CommandButton>(QStringLiteral("cmdRestore"));
    cmdRestore->SetCaption(QStringLiteral("&Restore Now"));
    cmdRestore->SetToolTipText(QStringLiteral("Restore the selected file from a prior backup"));
    cmdRestore->Move(4680, 6300, 1500, 420);
    cmdRestore->Click = [this] { RestoreNow(); };
    cmdView = Add<CommandButton>(QStringLiteral("cmdView"));
    cmdView->SetCaption(QStringLiteral("&View"));
    cmdView->SetToolTipText(QStringLiteral("View the highlighted text file"));
    cmdView->Move(6300, 6300, 1500, 420);
    cmdView->Click = [this] { cmdView_Click(); };
    cmdClose = Add<CommandButton>(QStringLiteral("cmdClose"));
    cmdClose->SetCaption(QStringLiteral("E&xit"));
    cmdClose->SetToolTipText(QStringLiteral("Close this window"));
    cmdClose->Move(7920, 6300, 1500, 420);
    cmdClose->SetCancel(true);
    cmdClose->Click = [this] { Unload(); };
}

void frmRestore::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    // What a refusal marks is kept in the backup folder's note; this set only stands in for a
    // note that could not be written, for as long as the window is open.
    damaged_.clear();
    RefreshGrid();
}

void frmRestore::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // When the program was started only for this task, as blnCmdShutdown tells, closing the window
    // ends the program as well.
    if (blnCmdShutdown) Services().Terminate();
}

// Rebuilds the list in separately guarded stages: rows, headings, then sorting and sizing. A
// folder that fails part-way is logged, and the headings, the redraw and the mouse pointer are
// still put right afterwards.
void frmRestore::RefreshGrid()
{
    SetScreenMousePointer(vbHourglass);
    try {
        const QDir dir(strBackupFolder);
        // The narrow pattern takes in both "TalBay.mdb" and "TalBay.mdb_backup"; the wide one lets
        // in the .ini and .log copies, which are the ones View can open.
        const QStringList pattern{chkAllFiles->Value() == 1 ? QStringLiteral("*") : QStringLiteral("*.mdb*")};
        const QFileInfoList files = dir.entryInfoList(pattern, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        grdData->SetRedraw(false);
        grdData->SetCols(5);
        // Cutting the grid to its heading row drops the earlier list, so the files below are
        // appended from row 1.
        grdData->SetRows(1);
        grdData->SetFixedRows(1);
        // Typed columns sort by value. As plain text "10/1/2024" would come before "9/1/2024", and
        // a size of 1000 before 200.
        grdData->SetColDataType(1, grid::flexDTDate);
        grdData->SetColDataType(2, grid::flexDTLong);
        const bool all = chkAllFiles->Value() == 1;
        for (const QFileInfo &f : files) {
            // Whole backups restore; the byte copies of a damaged database are kept for a repair
            // and shown, as what they are, only with all files.
            const BackupListing listing = ListingOf(f.absoluteFilePath());
            // A file classed as Left is passed over under either setting; the check box only
            // decides about byte copies.
            if (listing == BackupListing::Left || (listing == BackupListing::ByteCopy && !all)) continue;
            const int row = grdData->Rows();
            grdData->SetRows(row + 1);
            grdData->SetTextMatrix(row, 0, RestoreDisplayName(f.fileName()));
            grdData->SetTextMatrix(row, 1, f.lastModified().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")));
            grdData->SetTextMatrix(row, 2, QString::number(RestoreSizeK(f.size())));
            // The hidden column holds the real path, because the shortened name in column 0 can be
            // the same for many backups. The folder and the name are joined as they are, so
            // strBackupFolder has to end with a separator.
            grdData->SetTextMatrix(row, 3, strBackupFolder + f.fileName());
            const QString path = strBackupFolder + f.fileName();
            // The byte-copy mark goes first and shuts out the damaged one. The path looked up is
            // built exactly like column 3, which is what RestoreNow puts into damaged_, so the two
            // strings match.
            if (listing == BackupListing::ByteCopy) grdData->SetTextMatrix(row, 4, kByteCopyMark);
            else if (damaged_.contains(path) || IsRememberedDamaged(path)) grdData->SetTextMatrix(row, 4, kDamagedBackupMark);
        }
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Error in frmRestore RefreshGrid - ") + QString::fromLocal8Bit(e.what()));
    }
    // Set outside the listing's try block, so the columns are labelled and the path column is
    // hidden even when reading the folder failed.
    IgnoreErrors([&] {
        grdData->SetTextMatrix(0, 0, QStringLiteral("File Name"));
        grdData->SetTextMatrix(0, 1, QStringLiteral("File Date"));
        grdData->SetTextMatrix(0, 2, QStringLiteral("File Size (K)"));
        grdData->SetTextMatrix(0, 3, QStringLiteral("Backup File"));
        grdData->SetTextMatrix(0, 4, QStringLiteral("Condition"));
        grdData->SetColFormat(2, QStringLiteral("###,###,###,##0"));
        grdData->SetColHidden(3, true);
    });
    IgnoreErrors([&] {
        // An empty folder leaves only the heading row, and there is then no row 1 to select or
        // sort. Otherwise column 1, the date, is sorted with the newest on top.
        if (grdData->Rows() > 1) {
            grdData->Select(1, 1);
            grdData->Sort(1, grid::SortOrder::Descending);
        }
        grdData->AutoSize(0, grdData->Cols() - 1);
        // The name column is fitted first and then widened to at least 4000, so a list of short
        // names does not shrink it.
        if (grdData->ColWidth(0) < 4000) grdData->SetColWidth(0, 4000);
        grdData->SetRedraw(true);
        if (grdData->Rows() > 1) {
            grdData->Select(1, 0);   // the newest file, after the sort
            if (!grdData->RowIsVisible(grdData->Row())) grdData->ShowCell(grdData->Row(), 0);
        }
    });
    // Repeated outside the guarded block: an error in sorting or sizing would skip the call in
    // there and leave the grid frozen.
    grdData->SetRedraw(true);
    // Called directly because an empty list may bring no row change, and View must then be
    // switched off.
    RowChanged();
    SetScreenMousePointer(vbDefault);
    QCoreApplication::processEvents();
}

void frmRestore::RowChanged()
{
    const int row = grdData->Row();
    // The extension is taken from the shown name, which is already cut at the underscore, so a
    // copy ending in ".log_backup" counts as ".LOG". With no file row highlighted the text is
    // empty and View is disabled.
    const QString ext = row >= 1 && row < grdData->Rows() ? GetExtensionPart(grdData->TextMatrix(row, 0)).toUpper() : QString();
    cmdView->SetEnabled(ext == QLatin1String(".INI") || ext == QLatin1String(".LOG"));
}

// Every way out before RestoreBackupFile leaves all files as they are: no row chosen, either
// question not answered with Yes, or the file dialog cancelled. A double click, Return and the
// Restore Now button all come through here.
void frmRestore::RestoreNow()
{
    const int row = grdData->Row();
    // Row 0 is the heading, so a valid choice starts at 1. The path is tested too, since it is the
    // only thing that tells which file to copy.
    if (row < 1 || row >= grdData->Rows() || grdData->TextMatrix(row, 3).isEmpty()) {
        vb::MsgBox(QStringLiteral("Please select the backup file you want to restore."), vbOKOnly + vbInformation,
                   QStringLiteral("Select File"));
        return;
    }
    const QString backup = grdData->TextMatrix(row, 3);
    // Proposes the program folder with the plain name, "TalBay.mdb" for a backup of that database;
    // the user may pick another place in the dialog.
    const QString proposed = strAppPath + grdData->TextMatrix(row, 0);
    if (vb::MsgBox(QStringLiteral("You are about to restore a backup file.  You will be prompted for the file name and "
                                  "location you want to restore to.") +
                       kCrLf2 + QStringLiteral("Are you sure you want to continue?"),
                   vbYesNo + vbQuestion, QStringLiteral("Restore the selected file?")) != vbYes)
        return;
    bool cancelled = false;
    const QString target = SaveFileDialog(proposed, cancelled);
    if (cancelled || target.isEmpty()) return;
    if (vb::MsgBox(QStringLiteral("You are about to restore the backup file") + kCrLf2 + backup + kCrLf2 + QStringLiteral("To") +
                       kCrLf2 + target + kCrLf2 + QStringLiteral("Do you want to restore this file?"),
                   vbYesNo + vbQuestion, QStringLiteral("Restore File")) != vbYes)
        return;
    // One route for every restore: the backup's checks, the in-use and writable tests, the live
    // file's copy in the backup folder, then the replace.
    const bool database = IsDatabaseCopyName(backup) || IsDatabaseCopyName(target);
    QString why, saved;
    RestoreRefusal refusal = RestoreRefusal::None;
    // The database flag is set if either name has an extension starting with ".mdb", so a database
    // copy restored under another extension is still passed as one. The last three arguments bring
    // back the reason, the kind of refusal and the path of the saved copy.
    const bool restored = RestoreBackupFile(backup, target, database, why, &refusal, &saved);
    // Only a whole backup is marked damaged; a byte copy keeps its own mark. The set and the note
    // serve later refreshes, and MarkDamaged changes the row now without rebuilding the list.
    if (!restored && refusal == RestoreRefusal::Damaged && ListingOf(backup) == BackupListing::Whole) {
        damaged_.insert(backup);
        RememberDamagedBackup(backup);
        MarkDamaged(row);
    }
    if (restored) {
        QString done = QStringLiteral("The backup file ") + backup + QStringLiteral(" has been restored to ") + target;
        if (!saved.isEmpty()) done += QStringLiteral(".  The replaced file was saved as ") + saved;
        LogHistory(done);
        vb::MsgBox(done, vbOKOnly + vbInformation, QStringLiteral("Restore Completed"));
        // Unlike the looser test above, this needs exactly ".MDB" in any case: a target ending in
        // ".mdb_backup" gets the milder message and the program runs on.
        if (GetExtensionPart(target).toUpper() == QLatin1String(".MDB")) {
            const QString text = QStringLiteral("When have restored a database file.  The software must exit.  Please restart "
                                                "to continue using the restored database.");
            LogHistory(text);
            vb::MsgBox(text, vbOKOnly + vbInformation, QStringLiteral("Exit When Done"));
            Services().Terminate();
        } else {
            vb::MsgBox(QStringLiteral("When you are done restoring files please exit ") + strProgramTitle +
                           QStringLiteral(" and then restart to avoid any errors."),
                       vbOKOnly + vbInformation, QStringLiteral("Exit When Done"));
        }
        return;
    }
    // Every refusal comes before the live file is touched, and the copy goes through a work file
    // and one rename, so the current target is still there.
    const QString failed = QStringLiteral("Unable to restore the file ") + backup + QStringLiteral(" to ") + target +
                           QStringLiteral(" - ") + vb::WithFullStop(why) + QStringLiteral("  The target file has been left unchanged.");
    LogError(failed);
    vb::MsgBox(failed, vbOKOnly + vbExclamation, QStringLiteral("Restore Failed"));
}

// Refits only the condition column, so the sort order and the highlighted row stay as they are.
void frmRestore::MarkDamaged(int row)
{
    if (row < 1 || row >= grdData->Rows()) return;
    grdData->SetTextMatrix(row, 4, kDamagedBackupMark);
    grdData->AutoSize(4, 4);
}

void frmRestore::cmdView_Click()
{
    // The returns inside leave only the guarded block. A viewer that cannot be opened raises no
    // message here.
    IgnoreErrors([&] {
        const int row = grdData->Row();
        if (row < 1 || row >= grdData->Rows()) return;
        const QString path = grdData->TextMatrix(row, 3);
        if (path.isEmpty()) return;
        LogHistory(QStringLiteral("User viewed the backup file: ") + path);
        // Linux has no Notepad: the desktop's text viewer opens the file, given as one argument.
        sys::OpenDocument(path);
    });
}

} // namespace tb

#include "moc_frmRestore.cpp"

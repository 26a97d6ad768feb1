#pragma once
// The restore window: lists the backup folder and copies the chosen backup back to a place the
// user confirms. The database is closed while it is shown (the restore command sees to that).
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"
#include <QSet>

namespace tb {
namespace grid { class FlexGrid; }

class frmRestore : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmRestore();
    void RefreshGrid();
    void RestoreNow();
    forms::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    grid::FlexGrid *grdData = nullptr;
    forms::CheckBox *chkAllFiles = nullptr;
    forms::CommandButton *cmdRestore = nullptr, *cmdView = nullptr, *cmdClose = nullptr;

    void cmdView_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;

private:
    void RowChanged();
    // A backup the restore refused as damaged is marked so in its row, also after a refresh and a
    // restart (RememberDamagedBackup).
    void MarkDamaged(int row);
    QSet<QString> damaged_;
};

// The name a backup copy is listed under: the part before the first "-" and the extension cut
// before its first "_" ("TalBay-25-03-07 02-05-09pm Fri.mdb_backup" shows as "TalBay.mdb").
QString RestoreDisplayName(const QString &fileName);
// Size in units of 1024 bytes, never below 1.
int32_t RestoreSizeK(qint64 bytes);

} // namespace tb

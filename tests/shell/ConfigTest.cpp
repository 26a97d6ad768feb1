// The options window: every setting read into its control and saved back to the file and record,
// the checks that stop a save before anything is written, the CCC settings and their folder, the
// cabinet's port and timer lists, and the way out without saving.
#include "ConfigFixture.h"
#include "platform/vb/NumberTextMessages.h"

#include "core/zModGeneral.h"
#include "platform/forms/Prompts.h"
#include "repair_orders/SerialPort.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "winbase/ModMainForms.h"
#include "support/PseudoTerminal.h"

#include <QDir>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using namespace forms;

// Every key the window edits, none at its default; the barcode section in capitals.
const QByteArray kAllKeys =
    "[ROPrintFormat]\r\nShop=1\r\nSuplement=0\r\nJobCost=1\r\n"
    "[BARCODE]\r\nSize=1\r\n"
    "[Log]\r\nExtended=1\r\n"
    "[PrintHardCopy]\r\nROHardCopy=0\r\nPOHardCopy=0\r\nReportHardCopy=0\r\n"
    "[PrintToPDF]\r\nROToPDF=0\r\nROpdfpath=/srv/ro-pdf\r\nPOToPDF=0\r\nPOpdfpath=/srv/po-pdf\r\nReportToPDF=0\r\n"
    "Reportpdfpath=/srv/rep-pdf\r\n"
    "[PrintToJPEG]\r\nROToJPG=0\r\nROjpgpath=/srv/ro-jpg\r\nPOToJPG=0\r\nPOjpgpath=/srv/po-jpg\r\nReportToJPG=0\r\n"
    "Reportjpgpath=/srv/rep-jpg\r\n"
    "[RequireLogIN]\r\nPO=0\r\nRO=0\r\nProdMain=0\r\nReport=0\r\n"
    "[ShowButtons]\r\nShowQuote=1\r\nShowTechInvoice=1\r\n"
    "[CCCsettings]\r\nFacilityID=654321\r\nEnableCCC=1\r\nROFilePath=/srv/ccc\r\n"
    "[CabLock]\r\nEnabled=1\r\nComPort=5\r\nTimerMinute=12\r\nTimerSecond=30\r\n"
    "[ShopInfo]\r\nShopID=SHOP-7\r\n"
    "[Admin]\r\nAdminPWD=shop1\r\n";

// Nothing is loaded in the set-up here: each test first calls Settings with its own text and only
// then opens the window, which fills its controls from what the loader read.
class ConfigTest : public ConfigFixture {
protected:
    // The (section, key) pairs of the file, in file order.
    QStringList KeyOrder()
    {
        // Walks the file line by line and remembers the last section header, so "Size=1" below
        // "[Barcode]" comes out as "Barcode/Size". Lines with neither a leading bracket nor an
        // equals sign are skipped.
        QStringList out;
        QString section;
        for (const QString &line : QString::fromUtf8(Ini()).split(QStringLiteral("\r\n"))) {
            // The length less two drops both brackets: "[Log]" has five characters, and three
            // taken from position 1 give "Log". For a key, only the part before the first equals
            // sign counts, so a value may hold one too.
            if (line.startsWith('[')) section = line.mid(1, line.size() - 2);
            else if (line.contains('=')) out << section + "/" + line.section('=', 0, 0);
        }
        return out;
    }
    // The CCC ID box typed into and saved, with CCC ticked or not.
    void SaveCCC(bool on, const QString &id)
    {
        // The box is ticked before the ID is typed because ticking it empties the ID text; the
        // other way round the typed ID would be lost before the save.
        frmConfig *w = Config();
        w->chkUseCCC->SetValue(on ? 1 : 0);
        w->txtIntegrationID->SetText(id);
        Click(w->cmdSave);
    }
};

// A full round trip: the file fills the controls, nearly all of them are changed and saved, and
// then both the file and the settings in memory are compared with the new values.
TEST_F(ConfigTest, EverySettingFillsItsControlAndSavesBack)
{
    Settings(kAllKeys);
    // The main menu is opened before the options window so that the end of the test can see the
    // save change it while it is already loaded.
    frmMenu *menu = Forms::Get<frmMenu>();
    frmConfig *w = Config();
    EXPECT_EQ(w->Caption(), "Configuration");
    EXPECT_EQ(w->lblCaption->Caption(), "Configuration");
    EXPECT_EQ(w->TabMain->Tab(), 0);
    // An ASSERT rather than an EXPECT, because the loop below indexes six tabs and must not run
    // with a different number.
    ASSERT_EQ(w->TabMain->Tabs(), 6);
    const QStringList tabs{"&Invoice Integration", "RO/Invoice", "Purchase Order", "Report", "MISC", " Locking Cabinet"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w->TabMain->TabCaption(i), tabs[i]);

    // Each check box with its stored value, and what the test then sets it to.
    const struct { CheckBox *box; int stored; } checks[] = {
        {w->chkROShop, 1}, {w->chkROSuplement, 0}, {w->chkROTotalJobCost, 1}, {w->chkExtLogging, 1},
        {w->chkPrintROHardCopy, 0}, {w->chkPrintPOHardCopy, 0}, {w->chkPrintReportHardCopy, 0},
        {w->chkPrintROPDF, 0}, {w->chkPrintPOPDF, 0}, {w->chkPrintReportPDF, 0},
        {w->chkPrintROJPG, 0}, {w->chkPrintPOJPG, 0}, {w->chkPrintReportJPG, 0},
        {w->chkBoxReqPO, 0}, {w->chkBoxReqRO, 0}, {w->chkBoxReqProdMaint, 0}, {w->chkBoxReqReport, 0},
        {w->chkShowQuoteButton, 1}, {w->chkShowTechInvoice, 1}, {w->chkUseCCC, 1}, {w->checkEnableLock, 1},
    };
    // The stored values in this table serve twice: here as what each box must show after loading,
    // and later as the base for the flipped value.
    for (const auto &c : checks)
        EXPECT_EQ(c.box->Value(), c.stored) << c.box->Name().toStdString();
    const struct { Label *label; CommandButton *button; const char *stored; } paths[] = {
        {w->lblfilePathROPDF, w->cmdROPDF, "/srv/ro-pdf"}, {w->lblfilePathROJPG, w->cmdROJPG, "/srv/ro-jpg"},
        {w->lblfilePathPOPDF, w->cmdPOPDF, "/srv/po-pdf"}, {w->lblfilePathPOJPG, w->cmdPOJPG, "/srv/po-jpg"},
        {w->lblfilePathReportPDF, w->cmdReportPDF, "/srv/rep-pdf"}, {w->lblfilePathReportJPG, w->cmdReportJPG, "/srv/rep-jpg"},
    };
    for (const auto &p : paths)
        EXPECT_EQ(p.label->Caption(), p.stored);
    EXPECT_TRUE(w->optBarcodeMedium->Value());
    EXPECT_EQ(w->txtIntegrationID->Text(), "654321") << "the click of the loaded box clears nothing loaded after it";
    EXPECT_EQ(w->txtROFilePath->Text(), "/srv/ccc");
    EXPECT_EQ(w->txtShopID->Text(), "SHOP-7");
    for (CheckBox *c : {w->chkBoxReqPO, w->chkBoxReqRO, w->chkBoxReqProdMaint, w->chkBoxReqReport})
        EXPECT_FALSE(c->Enabled()) << "locked until the administrator password is given";

    // Change everything: flip each box, pick a new folder for each label, the small barcode.
    w->TabMain->SetTab(4);
    // The four log-in boxes are disabled at first, so the password has to be given before the loop
    // below can change them as a user could.
    prompts.ExpectMaskedInput("Set Options", "Enter Password", "shop1");
    Click(w->btnSetOptions);
    // One minus the stored value flips a box, 1 to 0 and 0 to 1. Two boxes are left out:
    // chkUseCCC, whose ticking also empties the ID, and checkEnableLock, which is disabled here
    // because no mapped COM port exists.
    for (const auto &c : checks)
        if (c.box != w->chkUseCCC && c.box != w->checkEnableLock) c.box->SetValue(1 - c.stored);
    // Every picker answers with the old path plus "-new", so each label gets a folder of its own
    // and a button wired to the wrong label would show up in the saved keys.
    for (const auto &p : paths) {
        prompts.ExpectFolder("Please select a folder:", QString::fromLatin1(p.stored) + "-new");
        Click(p.button);
    }
    // The two barcode sizes exclude each other, so choosing the small one must clear the medium
    // one without the test touching it.
    w->optBarcodeSmall->SetValue(true);
    EXPECT_FALSE(w->optBarcodeMedium->Value());
    Click(w->cmdSave);
    EXPECT_FALSE(w->IsLoaded());

    // The record column copies the variables at the moment this table is built. It therefore has
    // to stand after the click on Save; built earlier, it would hold the values from before the
    // save.
    const struct { const char *section, *key, *want; uint8_t record; } savedSettings[] = {
        {"ROPrintFormat", "Shop", "0", bytROShop}, {"ROPrintFormat", "Suplement", "1", bytROSuplement},
        {"ROPrintFormat", "JobCost", "0", bytROJobCost}, {"BARCODE", "Size", "0", bytBarcodeSize},
        {"Log", "Extended", "0", bytExtendedLog}, {"PrintHardCopy", "ROHardCopy", "1", bytROHardCopy},
        {"PrintHardCopy", "POHardCopy", "1", bytPOHardCopy}, {"PrintHardCopy", "ReportHardCopy", "1", bytReportHardCopy},
        {"PrintToPDF", "ROToPDF", "1", bytROToPDF}, {"PrintToPDF", "POToPDF", "1", bytPOToPDF},
        {"PrintToPDF", "ReportToPDF", "1", bytReportToPDF}, {"PrintToJPEG", "ROToJPG", "1", bytROToJPG},
        {"PrintToJPEG", "POToJPG", "1", bytPOToJPG}, {"PrintToJPEG", "ReportToJPG", "1", bytReportToJPG},
        {"RequireLogIN", "PO", "1", bytReqLoginPO}, {"RequireLogIN", "RO", "1", bytReqLoginRO},
        {"RequireLogIN", "ProdMain", "1", bytReqLoginProdMain}, {"RequireLogIN", "Report", "1", bytReqLoginReport},
        {"ShowButtons", "ShowQuote", "0", bytShowQuote}, {"ShowButtons", "ShowTechInvoice", "0", bytShowTechInvoice},
    };
    // Each setting is compared twice with the same text, once as read back from the file and once
    // as the number held in memory, so a save that reaches only one of them fails.
    for (const auto &s : savedSettings) {
        EXPECT_EQ(Value(s.section, s.key), s.want) << s.section << "/" << s.key;
        EXPECT_EQ(QString::number(s.record), s.want) << s.section << "/" << s.key;
    }
    EXPECT_EQ(Value("PrintToPDF", "ROpdfpath"), "/srv/ro-pdf-new");
    EXPECT_EQ(strReportJPGPath, "/srv/rep-jpg-new");
    EXPECT_EQ(Value("PrintToJPEG", "Reportjpgpath"), "/srv/rep-jpg-new");
    // The test file spells the section [BARCODE]. Saving must update the key there and not add a
    // second section in another spelling; in a file with no such section the save creates it as
    // [Barcode].
    EXPECT_FALSE(Ini().contains("[Barcode]")) << "the size lands in the section the loader reads";
    // A single log entry covers the whole save, however many settings changed.
    EXPECT_EQ(Logged("Configuration options changed"), 1);
    // The main menu switched from the summary to the logo at once.
    EXPECT_FALSE(menu->gridInvoice->Visible());
    EXPECT_FALSE(menu->lblTopUser->Visible());
    EXPECT_TRUE(menu->picPhoto->Visible());
}

TEST_F(ConfigTest, SaveWritesTheKeysInItsOrder)
{
    // The file starts with none of the keys the window edits. Save has to add them all, so their
    // order in the file is the order in which they were written; keys already present would hide
    // that.
    Settings("[Program]\r\nName=Tallybay\r\n");
    // No control is touched before the save, which shows that all these keys are written whether
    // or not they changed.
    Click(Config()->cmdSave);
    // The filter drops the sections the fixture itself puts in the file, such as Files and
    // SerialPorts, and leaves those the window writes.
    QStringList order = KeyOrder().filter(QRegularExpression(
        "^(ROPrintFormat|Barcode|BarCode|Log|PrintHardCopy|PrintToPDF|PrintToJPEG|RequireLogIN|ShowButtons|CabLock|CCCsettings)/"));
    EXPECT_EQ(order, (QStringList{
                         "ROPrintFormat/Shop", "ROPrintFormat/Suplement", "ROPrintFormat/JobCost", "Barcode/Size",
                         "Log/Extended", "PrintHardCopy/ROHardCopy", "PrintHardCopy/POHardCopy",
                         "PrintHardCopy/ReportHardCopy", "PrintToPDF/ROToPDF", "PrintToPDF/ROpdfpath",
                         "PrintToPDF/POToPDF", "PrintToPDF/POpdfpath", "PrintToPDF/ReportToPDF",
                         "PrintToPDF/Reportpdfpath", "PrintToJPEG/ROToJPG", "PrintToJPEG/ROjpgpath",
                         "PrintToJPEG/POToJPG", "PrintToJPEG/POjpgpath", "PrintToJPEG/ReportToJPG",
                         "PrintToJPEG/Reportjpgpath", "RequireLogIN/PO", "RequireLogIN/RO", "RequireLogIN/ProdMain",
                         "RequireLogIN/Report", "ShowButtons/ShowQuote", "ShowButtons/ShowTechInvoice",
                         "CCCsettings/FacilityID", "CCCsettings/EnableCCC", "CCCsettings/ROFilePath"}))
        << "no port: no cabinet keys";
}

TEST_F(ConfigTest, AtLeastOneRepairOrderCopy)
{
    // All three copies off is refused, and a single one is enough: job cost alone passes, and so
    // does the shop copy alone.
    struct Case { int shop, supplement, jobCost; bool saved; };
    const Case cases[] = {{0, 0, 0, false}, {0, 0, 1, true}, {1, 0, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shop << c.supplement << c.jobCost);
        // The file is written and loaded anew in each round, so that a case which saves does not
        // change the starting values of the next one.
        Settings(kAllKeys);
        const QByteArray before = Ini();
        frmConfig *w = Config();
        w->chkROShop->SetValue(c.shop);
        w->chkROSuplement->SetValue(c.supplement);
        w->chkROTotalJobCost->SetValue(c.jobCost);
        if (!c.saved)
            prompts.ExpectMsgBox("Select Format", "You must select at least one repair order print format.");
        Click(w->cmdSave);
        prompts.Verify();
        if (c.saved) {
            EXPECT_FALSE(w->IsLoaded());
            EXPECT_EQ(Value("ROPrintFormat", "JobCost"), QString::number(c.jobCost));
        } else {
            EXPECT_TRUE(w->IsLoaded());
            EXPECT_EQ(Ini(), before) << "nothing written";
            // A refused save leaves the window open with its edited boxes. It is unloaded here so
            // that the next round opens one filled from the fresh settings; after an accepted save
            // it has closed already.
            w->Unload();
        }
    }
}

TEST_F(ConfigTest, RefusedCCCIDsLeaveEverythingAsItWas)
{
    struct Case { bool on; const char *id, *message; };
    // The length check applies even with CCC off, so seven digits are refused in both states. The
    // numeric check is shown with CCC on, where an empty ID fails it as "12a" does; the next test
    // saves with CCC off and a short ID.
    const Case cases[] = {
        {false, "1234567", "You must have exactly 6 digits for the FacilityID"},
        {true, "1234567", "You must have exactly 6 digits for the FacilityID"},
        {true, "12a", "The CCCID must be numeric!"},
        {true, "", "The CCCID must be numeric!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Settings(kAllKeys);
        const QByteArray before = Ini();
        frmConfig *w = Config();
        // The shop copy is the first key Save writes, so finding it unchanged in the file and in
        // memory shows that the ID is checked before any writing starts.
        w->chkROShop->SetValue(0);   // a change that must not be written either
        prompts.ExpectMsgBox(ProgramTitle(), c.message);
        SaveCCC(c.on, c.id);
        prompts.Verify();
        EXPECT_TRUE(w->IsLoaded());
        EXPECT_EQ(Ini(), before);
        EXPECT_EQ(bytROShop, 1) << "nor the record";
        EXPECT_EQ(strFacilityID, "654321");
        // The selection covers the whole text so that typing replaces it: seven characters for
        // "1234567" and none for the empty ID. The focus goes back to the same box.
        EXPECT_EQ(w->txtIntegrationID->SelLength(), QString(c.id).size()) << "the whole ID selected";
        EXPECT_EQ(w->ActiveControl(), w->txtIntegrationID);
        w->Unload();
    }
}

TEST_F(ConfigTest, CCCSettingsAreStoredPaddedOrKept)
{
    Settings(kAllKeys);
    frmConfig *w = Config();
    // With CCC off, only the switch itself is stored. The 999 and the other folder typed below are
    // dropped, and the earlier ID and path stay in the file.
    w->chkUseCCC->SetValue(0);
    w->txtIntegrationID->SetText("999");
    w->txtROFilePath->SetText("/elsewhere");
    Click(w->cmdSave);
    EXPECT_EQ(Value("CCCsettings", "EnableCCC"), "0");
    EXPECT_EQ(Value("CCCsettings", "FacilityID"), "654321") << "CCC off keeps the stored ID and folder";
    EXPECT_EQ(Value("CCCsettings", "ROFilePath"), "/srv/ccc");

    // The window is opened again with EnableCCC now 0, so setting the box to 1 is a real change,
    // which is what empties the ID.
    w = Config();
    w->chkUseCCC->SetValue(1);
    EXPECT_EQ(w->txtIntegrationID->Text(), "") << "ticking empties the box";
    EXPECT_TRUE(w->txtIntegrationID->Enabled());
    const QString folder = db.Folder().File("ccc/import");
    w->txtROFilePath->SetText(folder);
    // Five digits are accepted and filled up with a leading zero to six, "12345" becoming "012345"
    // in the file and in memory.
    SaveCCC(true, "12345");
    EXPECT_EQ(Value("CCCsettings", "FacilityID"), "012345");
    EXPECT_EQ(strFacilityID, "012345");
    EXPECT_EQ(Value("CCCsettings", "ROFilePath"), folder) << "the file keeps the path as typed";
    // The file and the memory differ on purpose: the file keeps the path as typed, while the
    // variable gets a closing separator. The folder is made along with its missing parent "ccc".
    EXPECT_EQ(strCCCROFilePath, folder + "/");
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(Config()->txtIntegrationID->Text(), "012345") << "shown so at the next opening";
    Config()->Unload();

    // A path with its separator already gets no second one; a path of another system is not made
    // (and the user is told).
    const QString second = db.Folder().File("ccc/second/");
    // The two paths take different branches. The first ends in a separator and is used as it is;
    // the second does not start with one, so it is kept unchanged, no folder is made for it and a
    // message is expected.
    for (const QString &path : {second, QStringLiteral("C:\\CCC_Import")}) {
        w = Config();
        w->chkUseCCC->SetValue(1);
        w->txtROFilePath->SetText(path);
        if (!path.startsWith('/'))
            prompts.ExpectMsgBox("Configuration", "The RO import folder could not be created:\r\nC:\\CCC_Import");
        SaveCCC(true, "7");
        prompts.Verify();
        EXPECT_EQ(strCCCROFilePath, path);
    }
    EXPECT_TRUE(QDir(second).exists());
    // Where the separator is "/", the text C:\CCC_Import is an ordinary file name and could be
    // made as one folder with that odd name, so the test checks that none has appeared.
    EXPECT_FALSE(QDir(db.Folder().File("C:\\CCC_Import")).exists());
}

// A fresh installation: the folder lies in the data folder and is made by the first save with CCC
// on; a folder that cannot be made is named, and the rest of the save stands.
TEST_F(ConfigTest, CCCFolderDefaultsToTheDataFolderAndIsMadeOnSave)
{
    // An empty text still gets the Files and SerialPorts sections from the fixture. Everything
    // else falls back to the loader's defaults, among them the import folder below strDataPath.
    Settings("");
    const QString folder = db.Folder().File("CCC_Import");
    EXPECT_EQ(strCCCROFilePath, folder);
    EXPECT_EQ(strCCCROFilePath, strDataPath + "CCC_Import");
    frmConfig *w = Config();
    EXPECT_EQ(w->txtROFilePath->Text(), folder);
    w->chkUseCCC->SetValue(1);
    w->txtROFilePath->SetText(folder);
    SaveCCC(true, "123456");
    prompts.Verify();
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(Value("CCCsettings", "ROFilePath"), folder);

    // A parent nothing can be made in, whatever the rights the test runs with: a file in the way.
    db.Folder().Write("locked", "not a folder");
    // The path runs through the plain file "locked", so no folder can be made under it.
    const QString below = db.Folder().File("locked") + "/ccc/import";
    w = Config();
    w->chkUseCCC->SetValue(1);
    w->txtROFilePath->SetText(below);
    // The message names the path as the program uses it, with the separator added, while the file
    // check at the end expects the path as typed.
    prompts.ExpectMsgBox("Configuration", "The RO import folder could not be created:\r\n" + below + "/");
    SaveCCC(true, "123456");
    prompts.Verify();
    EXPECT_FALSE(w->IsLoaded()) << "the save went through";
    EXPECT_EQ(Value("CCCsettings", "ROFilePath"), below);
}

TEST_F(ConfigTest, CabinetListsFromTheExistingPorts)
{
    // Both terminals live until the test ends, because a port is listed only while its device
    // exists.
    PseudoTerminal three, five;
    ASSERT_TRUE(three.IsOpen() && five.IsOpen());
    Settings(kAllKeys);
    // These two entries replace the missing devices that Settings mapped, so they must come after
    // it; another call to Settings would write the whole file again and remove them.
    WriteINI("SerialPorts", "COM3", three.SlavePath(), "-");
    WriteINI("SerialPorts", "COM5", five.SlavePath(), "-");
    struct Case { int port, minute, second; const char *shown; int minuteIndex, secondIndex; };
    // The minute list runs from 0 to 60 and the second list from 5 to 59, so a second's index is
    // its value less 5: 30 gives 25. Values outside go to the nearest end: minute 99 to index 60,
    // second 2 to index 0 and second 70 to index 54. Port 7 is not listed, so the first port, 3,
    // is shown.
    const Case cases[] = {
        {7, 60, 5, "3", 60, 0},      // a port that is gone: the first one listed
        {5, 12, 30, "5", 12, 25},
        {3, 99, 2, "3", 60, 0},      // stored values outside the lists: the nearest entries
        {3, 0, 70, "3", 0, 54},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        // The stored values are set straight in memory, since the window fills its lists from
        // there; the file is loaded only once, before the loop.
        bytCabLockComPort = uint8_t(c.port);
        bytCabLockMinute = uint8_t(c.minute);
        bytCabLockSecond = uint8_t(c.second);
        // Zero is no listed port, so the check further down proves that opening the window sets
        // CabinetComPort to the port it shows.
        CabinetComPort = 0;
        frmConfig *w = Config();
        ASSERT_EQ(w->comboBoxComport->ListCount(), 2);
        EXPECT_EQ(w->comboBoxComport->List(0), "3");
        EXPECT_EQ(w->comboBoxComport->List(1), "5");
        EXPECT_EQ(w->comboBoxComport->Text(), c.shown);
        EXPECT_EQ(CabinetComPort, QString(c.shown).toInt());
        EXPECT_EQ(w->comboBoxMinute->ListCount(), 61);
        EXPECT_EQ(w->comboBoxSecond->ListCount(), 55);
        EXPECT_EQ(w->comboBoxMinute->ListIndex(), c.minuteIndex);
        EXPECT_EQ(w->comboBoxSecond->ListIndex(), c.secondIndex);
        // Saving without an edit stores what the lists show, so corrected values replace those out
        // of range. The second is written as its index plus 5: index 54 gives 59, where 70 was
        // stored before.
        Click(w->cmdSave);
        EXPECT_EQ(Value("CabLock", "ComPort"), c.shown);
        EXPECT_EQ(Value("CabLock", "TimerMinute"), QString::number(c.minuteIndex));
        EXPECT_EQ(Value("CabLock", "TimerSecond"), QString::number(c.secondIndex + 5));
    }
}

TEST_F(ConfigTest, NoPortKeepsTheStoredCabinet)
{
    // The fixture maps all sixteen ports to a device that does not exist, so the port list stays
    // empty though the settings name port 5.
    Settings(kAllKeys);
    frmConfig *w = Config();
    EXPECT_EQ(w->comboBoxComport->ListCount(), 0);
    EXPECT_EQ(w->comboBoxMinute->Text(), "12");
    EXPECT_EQ(w->comboBoxSecond->Text(), "30");
    EXPECT_EQ(w->checkEnableLock->Value(), 1);
    // The stored values are still shown, but all four cabinet controls are disabled, as there is
    // no port to choose.
    for (Control *c : std::initializer_list<Control *>{w->comboBoxComport, w->comboBoxMinute, w->comboBoxSecond, w->checkEnableLock})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    // With no port listed, Save leaves the cabinet keys alone. An empty port list must not
    // overwrite the stored port 5 or its times.
    Click(w->cmdSave);
    EXPECT_EQ(Value("CabLock", "Enabled"), "1");
    EXPECT_EQ(Value("CabLock", "ComPort"), "5");
    EXPECT_EQ(Value("CabLock", "TimerMinute"), "12");
    EXPECT_EQ(Value("CabLock", "TimerSecond"), "30");
    EXPECT_EQ(bytCabLockComPort, 5);
}

TEST_F(ConfigTest, ExitAsksAndWritesNothing)
{
    Settings(kAllKeys);
    const QByteArray before = Ini();
    frmConfig *w = Config();
    // One edit is left unsaved so that a write on the way out would show in the file or in
    // bytROShop.
    w->chkROShop->SetValue(0);
    const QString question = "No changes made in this window will be saved.  Are you sure you want to cancel?";
    // No keeps the window open with the edit in it, and Yes closes it. The same question is asked
    // again on the second click.
    prompts.ExpectMsgBox("Cancel?", question, vb::vbNo);
    Click(w->cmdCancel);
    EXPECT_TRUE(w->IsLoaded());
    prompts.ExpectMsgBox("Cancel?", question, vb::vbYes);
    Click(w->cmdCancel);
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(bytROShop, 1);
}

TEST_F(ConfigTest, FolderPickersKeepTheTextWhenCancelled)
{
    Settings(kAllKeys);
    frmConfig *w = Config();
    // An empty folder stands for a cancelled picker, and the label must keep its path instead of
    // being emptied.
    prompts.ExpectFolder("Please select a folder:", "");
    Click(w->cmdPOJPG);
    EXPECT_EQ(w->lblfilePathPOJPG->Caption(), "/srv/po-jpg");
    prompts.ExpectFolder("Choose Folder", "");
    Click(w->cmdSelectPath);
    EXPECT_EQ(w->txtROFilePath->Text(), "/srv/ccc");
    // A chosen folder goes into the text box only; the settings file changes at Save, as the last
    // check shows.
    prompts.ExpectFolder("Choose Folder", "/mnt/import");
    Click(w->cmdSelectPath);
    EXPECT_EQ(w->txtROFilePath->Text(), "/mnt/import");
    EXPECT_EQ(Value("CCCsettings", "ROFilePath"), "/srv/ccc") << "nothing stored before Save";
}

TEST_F(ConfigTest, TimerBoxTakesDigitsWithinItsBounds)
{
    Settings(kAllKeys);
    frmConfig *w = Config();
    struct Case { const char *typed, *kept; };
    // Each pair gives what is typed and what remains after leaving the box. The bounds are 1 and
    // 200: empty and 0 become 1, and 250 becomes 200. The twenty nines are beyond a 64-bit number
    // and must still end at 200, not wrap round to something else.
    const Case cases[] = {{"12", "12"}, {"", "1"}, {"0", "1"}, {"250", "200"}, {"99999999999999999999", "200"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        w->TabMain->SetTab(0);
        w->txtTimer->SetFocus();
        w->txtTimer->SetText(QString());
        // The "x" and "-" after every entry must be refused key by key, so the box still holds the
        // digits alone while it has the focus.
        TypeText(w->txtTimer, QString::fromLatin1(c.typed) + "x-");
        EXPECT_EQ(w->txtTimer->Text(), c.typed) << "only digits";
        // The bounds are applied when the focus leaves the box, not while typing; that is why 250
        // can be seen first and 200 afterwards.
        w->txtShopID->SetFocus();
        EXPECT_EQ(w->txtTimer->Text(), c.kept);
    }
    // A pasted text that is no whole number is refused with the box's message and selected again,
    // never read as 200 or as the digits before its comma.
    for (const char *pasted : {"1,5", "1e3", "12.5"}) {
        SCOPED_TRACE(pasted);
        w->txtTimer->SetFocus();
        // Setting the text directly gets round the key filter as pasting does, so these texts are
        // judged only when the box loses the focus.
        w->txtTimer->SetText(QString::fromLatin1(pasted));
        // Two messages are possible: "12.5" is a number but not a whole one and gets its own
        // wording, while "1,5" and "1e3" are reported as no number at all.
        prompts.ExpectMsgBox("Invalid Information",
                             QString(pasted) == "12.5"
                                 ? QStringLiteral("Check RO List Timer 12.5 is not a whole number: type it without decimals.")
                                 : vb::NotANumberMessage("Check RO List Timer", QString::fromLatin1(pasted)));
        w->txtShopID->SetFocus();
        prompts.Verify();
        EXPECT_EQ(w->txtTimer->Text(), pasted);
        EXPECT_EQ(w->txtTimer->selectedText(), pasted);
        // A valid number goes back in so that the focus can leave without another message. After
        // the last round it also leaves 200 for the arrow checks below.
        w->txtTimer->SetText(QStringLiteral("200"));
        w->txtShopID->SetFocus();
    }
    // At the upper bound the up arrow changes nothing, and one step down gives 199.
    w->UpDown1->Up();
    EXPECT_EQ(w->txtTimer->Text(), "200");
    w->UpDown1->Down();
    EXPECT_EQ(w->txtTimer->Text(), "199");
    Click(w->cmdSave);
    EXPECT_FALSE(Ini().contains("199")) << "never saved";
}

TEST_F(ConfigTest, UpdateButtonClosesAndOffersTheUpdate)
{
    Settings(kAllKeys);
    // The menu's notice loads the options window by itself without showing it, so the test looks
    // at that window before anything else opens it.
    Forms::Get<frmMenu>()->AlertProgramUpdate(1);
    frmConfig *w = Forms::Instance<frmConfig>();
    ASSERT_TRUE(w->IsLoaded()) << "the notice loads the window hidden";
    EXPECT_FALSE(w->Shown());
    EXPECT_TRUE(w->cmdProgramUpdate->Visible());
    EXPECT_EQ(w->cmdProgramUpdate->Caption(), "Pending Program Updates...click to install.");
    // The answer No turns the update down, yet the options window is expected to be closed all the
    // same.
    prompts.ExpectMsgBox("Tallybay Update", "You are about to close Tallybay", vb::vbNo, Match::Contains);
    w->cmdProgramUpdate->Press();
    EXPECT_FALSE(w->IsLoaded());
}

// A shop user lifts the log-in for product maintenance through the menus; it stays lifted after a
// restart of the program.
TEST_F(ConfigTest, ShopUserLiftsTheProductLogIn)
{
    Settings("[Admin]\r\nAdminPWD=shop1\r\n[RequireLogIN]\r\nProdMain=1\r\n");
    frmDouble *products = Double("frmProductMaintenance");
    frmMain *main = Forms::Get<frmMain>();
    // With ProdMain at 1 the products menu first asks for a technician, so one prompt is queued
    // before the first trigger and the form loads after it.
    ExpectPrompt("T1");
    main->Menu("mnuOpenProducts")->Trigger();
    ASSERT_EQ(products->loads, 1) << "the gate asked first";
    UnloadAllForms();

    // This answer and the window's handler are both queued before the menu is triggered, because
    // the options window opens as a modal one and the trigger returns only when it has closed.
    prompts.ExpectMaskedInput("Set Options", "Enter Password", "shop1");
    modals.Expect("frmConfig", [](Form *f) {
        auto *w = static_cast<frmConfig *>(f);
        w->TabMain->SetTab(4);
        Click(w->btnSetOptions);
        // The click toggles the box from 1 to 0. It works only after the password has unlocked it,
        // so the order of these two clicks matters.
        Click(w->chkBoxReqProdMaint);
        EXPECT_EQ(w->chkBoxReqProdMaint->Value(), 0);
        Click(w->cmdSave);
    });
    EXPECT_EQ(main->Menu("mnuOptions")->Caption(), "&Options...");
    main->Menu("mnuOptions")->Trigger();
    modals.Verify();
    EXPECT_EQ(Value("RequireLogIN", "ProdMain"), "0");

    // The first round uses the settings still in memory after the save. The second clears them and
    // loads the file again, as a new start of the program would, so the lifted log-in must come
    // from the file.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "at once" : "after a restart");
        if (start == 1) {
            ResetSettings();
            LoadSettings();
        }
        EXPECT_EQ(main->Menu("mnuOpenProducts")->Caption(), "&Products");
        main->Menu("mnuOpenProducts")->Trigger();   // no technician prompt expected
        // The double counts its loads over the whole test: one from the start, then a total of 2
        // in the first round and 3 in the second.
        EXPECT_EQ(products->loads, 2 + start);
        UnloadAllForms();
    }
}

// Made smaller than its design by the user, the window scrolls each way it lost room, and Save and
// Exit come into view at their places; at its design size it shows them whole with no scroll bar.
TEST_F(ConfigTest, SmallerWindowScrollsToSaveAndExit)
{
    Settings(kAllKeys);
    frmConfig *w = Config();
    w->Load();
    w->show();
    // Pending layout and show events are handled first, so that the size taken next is the settled
    // one; the same is needed after each resize before the scroll bars are read.
    QCoreApplication::processEvents();
    const QSize design = w->size();
    auto *scroll = w->findChild<QScrollArea *>(QStringLiteral("__scroll"));
    ASSERT_NE(scroll, nullptr);
    struct Case {
        const char *name;
        QSize size;
        bool across, down;
    };
    // Halving one side of the design size should bring the bar of that direction, halving both
    // should bring both, and the full size none.
    const Case cases[] = {
        {"design", design, false, false},
        {"lower", QSize(design.width(), design.height() / 2), false, true},
        {"narrower", QSize(design.width() / 2, design.height()), true, false},
        {"smaller", design / 2, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->resize(c.size);
        QCoreApplication::processEvents();
        // A bar of one direction takes room of the other, which may then scroll too.
        const bool across = scroll->horizontalScrollBar()->isVisible(), down = scroll->verticalScrollBar()->isVisible();
        // A bar that is needed must be there, but an extra one is allowed as long as some
        // direction was made smaller. Only at the design size does the third check demand that
        // neither bar shows.
        EXPECT_TRUE(across || !c.across);
        EXPECT_TRUE(down || !c.down);
        EXPECT_TRUE(c.across || c.down || (!across && !down));
        for (CommandButton *b : {w->cmdSave, w->cmdCancel}) {
            QWidget *button = b->Widget();
            // The margins are zero, so the view scrolls only as far as needed to show the button
            // itself.
            scroll->ensureWidgetVisible(button, 0, 0);
            // The button and the visible part of the scroll area are both turned into window
            // coordinates, since they have different parents and could not be compared otherwise.
            const QRect onWindow(button->mapTo(w, QPoint(0, 0)), button->size());
            const QRect shown(scroll->viewport()->mapTo(w, QPoint(0, 0)), scroll->viewport()->size());
            EXPECT_TRUE(shown.contains(onWindow) && w->rect().contains(onWindow))
                << button->objectName().toStdString();
            // Top is the button's place in the form's own layout; neither resizing nor scrolling
            // may change it.
            EXPECT_EQ(b->Top(), 7170);
        }
    }
    w->Unload();
}

} // namespace
} // namespace tb::test

/*
 * Prepares the surroundings in which the real main menu can be tested, and takes them down again.
 * SetUp keeps the global settings aside, points log file, registry and clock at test values and
 * adds two technicians. Tests then choose settings, add orders and open the menu, and a later
 * activation makes it read the database again. TearDown puts the saved settings back.
 */
#include "MenuFixture.h"
#include "WindowDouble.h"

#include "core/ModMain.h"
#include "platform/system/zModRegistry.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"

namespace tb::test {

using forms::Form;
using forms::Forms;

void MenuFixture::SetUp()
{
    // Filled by position, and eight of the fields share one type, so a changed order would compile
    // and restore the wrong settings.
    saved_ = {bytShowTechInvoice, bytShowQuote, bytUseCCC, blnRemoteClient,
              bytReqLoginRO, bytReqLoginPO, bytReqLoginProdMain, bytReqLoginReport, strLogFile};
    bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
    strLogFile = db.Folder().File(QStringLiteral("tallybay.log"));
    sys::SetClock(&clock);
    SetRegistryFileForTests(db.Folder().File(QStringLiteral("registry.ini")));
    db.Db().Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)"), {"T1", "Tech One"});
    db.Db().Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)"), {"T2", "Tech Two"});
    log = std::make_unique<LogRecorder>();
}

void MenuFixture::TearDown()
{
    // The registered functions hold plain pointers to the doubles, so the names must go before
    // doubles_ is cleared.
    for (const QString &n : registered_) Forms::Unregister(n);
    FormsTest::TearDown();
    doubles_.clear();
    log.reset();
    ResetStartupState();
    strCurrentTechID.clear();
    SetRegistryFileForTests(QString());
    sys::SetClock(nullptr);
    bytShowTechInvoice = saved_.showTechInvoice;
    bytShowQuote = saved_.showQuote;
    bytUseCCC = saved_.useCCC;
    blnRemoteClient = saved_.remote;
    bytReqLoginRO = saved_.ro;
    bytReqLoginPO = saved_.po;
    bytReqLoginProdMain = saved_.prod;
    bytReqLoginReport = saved_.report;
    strLogFile = saved_.logFile;
}

frmMenu *MenuFixture::Menu()
{
    Forms::Get<frmMain>()->Show();
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    menu->SetFocus();
    return menu;
}

void MenuFixture::Activate()
{
    // With the menu already active, SetFocus alone would bring no new activation.
    Forms::SetActive(nullptr);
    Forms::Get<frmMenu>()->SetFocus();
}

// An invalid date gives an open order: BillID 0, Status 0 and a Null DatePrinted. nextLine_ runs
// on across orders, so line IDs stay unique within a test.
void MenuFixture::AddRO(const QString &roid, const QDateTime &printed, const std::vector<ROLine> &lines)
{
    const int32_t bill = printed.isValid() ? 1 : 0;
    db.Db().Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status, DatePrinted) VALUES (?, ?, ?, ?)"),
                    {roid, bill, int32_t(printed.isValid() ? 99 : 0), printed.isValid() ? vb::Variant(printed) : vb::Variant(vb::Null)});
    for (const ROLine &l : lines)
        db.Db().Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, TechID, Qty, ProductCost, ProductList) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {int32_t(nextLine_++), roid, bill, l.tech, l.qty, l.cost, l.list});
}

QStringList MenuFixture::Column(const grid::FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
    return out;
}

Form *MenuFixture::Double(const QString &name)
{
    auto *d = new frmDouble(name);
    doubles_.emplace_back(d);
    // Hands out the same instance at each request, so the test can watch the pointer it got.
    Forms::Register(name, [d] { return static_cast<Form *>(d); });
    registered_ << name;
    return d;
}

} // namespace tb::test

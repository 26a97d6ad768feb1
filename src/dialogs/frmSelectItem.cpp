/*
 * Lets the user pick a record without blocking the program and reports the result to the window
 * that asked. InitForm keeps the caller's tag in lower case and fills the list; the tag, a window
 * name followed by "product" or "ro", later decides in CallBack which interface is called and with
 * what. Choosing and cancelling both go through CallBack and unload the picker only when it
 * returns true. Adding either opens an editor window or, for repair orders, uses CallBack as well.
 */
#include "dialogs/frmSelectItem.h"

#include "core/ErrorTrap.h"
#include "core/zModGeneral.h"
#include "core/zModStatus.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "winbase/CallBacks.h"

#include <cmath>

namespace tb {

using namespace forms;

namespace {
// The callers that take a product: each gets ProductSelected(ItemID) on Select and the empty call
// on Exit, except the receiving window, which is told nothing on Exit.
const char *const kProductCallers[] = {"frmroedit", "frmquote", "frmkitedit", "frmreturntovendor",
                                       "frmreturntoinventory", "frmphysical", "frmpocreate", "frmporeceive"};
// The windows that take a repair order. Names here must be lower case, since InitForm lowers the
// tag before it is compared.
const char *const kROCallers[] = {"frmroedit", "frmquote"};

template <size_t N> bool Listed(const char *const (&names)[N], const QString &name)
{
    for (const char *n : names)
        if (name == QLatin1String(n)) return true;
    return false;
}
} // namespace

frmSelectItem::frmSelectItem() : SelectListForm(QStringLiteral("frmSelectItem")) { SetMDIChild(true); }

void frmSelectItem::CreateControls()
{
    SelectListForm::CreateControls();
    cmdAdd = Add<CommandButton>(QStringLiteral("cmdAdd"));
    cmdAdd->SetCaption(QStringLiteral("&Add New..."));
    cmdAdd->Move(4560, 5160, 1380, 420);
    // Hidden until InitForm knows whether the caller allows adding.
    cmdAdd->setVisible(false);
    cmdAdd->Click = [this] { AddOnTheFly(); };
}

QString frmSelectItem::InvalidCaller(const QString &when) const
{
    return QStringLiteral("Invalid calling window name ") + Quote(callingWindow_) +
           QStringLiteral(" passed to frmSelectItem when ") + when;
}

void frmSelectItem::InitForm(int32_t ToUseData, const QString &TheCallingWindow, bool DoAllowAdd, const QString &ProductID)
{
    (void)ProductID;
    // The controls must exist before the button below is touched. This call is outside the Attempt
    // block, so an error while loading goes to the caller instead of being reported here.
    EnsureLoaded();
    Attempt(
        [&] {
            doAllowAdd_ = DoAllowAdd;
            kind_ = ToUseData;
            callingWindow_ = TheCallingWindow.toLower();
            cmdAdd->setVisible(DoAllowAdd);
            Hourglass busy;
            ShowOptions(false);
            if (!LoadKind(ToUseData))
                Report(QStringLiteral("Invalid table lookup Enum passed to frmSelectItem"), QStringLiteral("Internal Error"));
        },
        [&](const QString &description) {
            Report(QStringLiteral("Error initializing frmSelectItem - ") + description, QStringLiteral("Error"));
        });
}

bool frmSelectItem::CallBack(Call call, const QString &itemID, const QString &bill, const QString &vendorID,
                             const QString &vendorUOM)
{
    const QString tag = callingWindow_;
    if (tag.endsWith(QLatin1String("product"))) {
        // Cuts the seven letters of "product": "frmquoteproduct" leaves "frmquote", which is in
        // the list.
        const QString name = tag.left(tag.size() - 7);
        if (call == Call::Add || !Listed(kProductCallers, name)) return false;
        // Returning true without a call lets cmdCancel_Click close the picker as usual; false
        // would bring up the invalid caller message and keep it open.
        if (call == Call::Exit && name == QLatin1String("frmporeceive")) return true;
        auto *caller = CallerOf<ProductSelectedCaller>(tag);
        if (!caller) return false;
        // Only this window receives the vendor ID and unit that SelectCurrentItem read from the
        // row; the other callers get the item ID alone.
        if (name == QLatin1String("frmreturntoinventory")) caller->ProductSelected(itemID, vendorID, vendorUOM);
        else caller->ProductSelected(itemID);
        return true;
    }
    if (tag.endsWith(QLatin1String("ro"))) {
        if (!Listed(kROCallers, tag.left(tag.size() - 2))) return false;
        auto *caller = CallerOf<ROSelectedCaller>(tag);
        if (!caller) return false;
        switch (call) {
        // The bill arrives as grid text: "12" becomes 12, and text that is no number becomes 0.
        // Exit also sends 0, so the caller tells the two apart by the empty ID; -1 marks an add.
        case Call::Select: caller->ROSelected(itemID, static_cast<int32_t>(std::lround(bill.toDouble()))); break;
        case Call::Exit: caller->ROSelected(QString(), 0); break;
        case Call::Add: caller->ROSelected(itemID, -1); break;
        }
        return true;
    }
    return false;
}

void frmSelectItem::SelectCurrentItem()
{
    Attempt(
        [&] {
            const QString id = CurrentIDOrAsk();
            if (id.isEmpty()) return;
            // Columns 2 and 3 are passed on for products only; other kinds send empty strings for
            // them.
            const bool vendorColumns = kind_ == LookupProduct;
            if (!CallBack(Call::Select, id, CurrentText(1), vendorColumns ? CurrentText(2) : QString(),
                          vendorColumns ? CurrentText(3) : QString())) {
                Report(InvalidCaller(QStringLiteral("selecting an item")), QStringLiteral("Internal Error"));
                return;
            }
            // Comes after the call-back, because the row's texts are read from the grid while it
            // is still loaded. If the call-back raises an error, this line is not reached and the
            // picker stays open.
            Unload();
        },
        [&](const QString &description) {
            Report(QStringLiteral("Error selecting item in frmSelectItem - ") + description, QStringLiteral("Error"));
        });
}

void frmSelectItem::cmdCancel_Click()
{
    Attempt(
        [&] {
            if (!CallBack(Call::Exit, QString(), QString(), QString(), QString())) {
                Report(InvalidCaller(QStringLiteral("cancelling")), QStringLiteral("Internal Error"));
                return;
            }
            Unload();
        },
        [&](const QString &description) {
            Report(QStringLiteral("Error canceling frmSelectItem - ") + description, QStringLiteral("Error"));
        });
}

void frmSelectItem::AddOnTheFly()
{
    Attempt(
        [&] {
            QString id = CurrentText(0);
            // Only the repair-order case uses this ID; the editors below are opened with empty
            // values.
            if (id.isEmpty()) id = SelectItemID;
            // Indexed by lookup kind, so the order must follow LookupKind: 1 is frmTechEdit and 6
            // is frmUseLocationEdit. The empty entries hold the places of 0, 4 and 5, which never
            // reach the lookup.
            static const char *const editors[] = {"", "frmTechEdit", "frmClassEdit", "frmProductEdit", "", "", "frmUseLocationEdit"};
            switch (kind_) {
            case LookupTechnician:
            case LookupClass:
            case LookupProduct:
            case LookupUseLocation: {
                const QString name = QString::fromLatin1(editors[kind_]);
                Form *window = Forms::ByName(name);
                auto *editor = dynamic_cast<RecordEditor *>(window);
                if (!editor) throw vb::Error(vb::errObjectNotSet, QStringLiteral("The window ") + name + QStringLiteral(" is not available"));
                // The editor is given the picker's caller tag, since the picker itself is unloaded
                // at the end.
                editor->CallingWindow = callingWindow_;
                editor->ShowItem(QString(), QString(), QString());
                window->SetWindowState(vbNormal);
                window->Show();
                window->SetFocus();
                break;
            }
            case LookupRepairOrder:
                if (!CallBack(Call::Add, id, QString(), QString(), QString())) {
                    Report(InvalidCaller(QStringLiteral("adding an item")), QStringLiteral("Internal Error"));
                    return;
                }
                break;
            case LookupPurchaseOrder:
                // No caller takes an added purchase order, so this choice ends in a message and
                // leaves the picker open.
                Report(InvalidCaller(QStringLiteral("adding an item")), QStringLiteral("Internal Error"));
                return;
            default:
                Report(QStringLiteral("Invalid table lookup Enum passed to frmSelectItem when adding on the fly"),
                       QStringLiteral("Internal Error"));
                return;
            }
            Unload();
        },
        [&](const QString &description) {
            Report(QStringLiteral("Error adding on the fly from frmSelectItem - ") + description, QStringLiteral("Error"));
        });
}

} // namespace tb

#include "moc_frmSelectItem.cpp"

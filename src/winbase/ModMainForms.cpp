#include "winbase/ModMainForms.h"

#include "winbase/BadScanFlash.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"
#include "platform/forms/Form.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Placement.h"
#include "platform/system/ProgramFolder.h"
#include "platform/toolbar/SmartBar.h"
#include "platform/toolbar/StatusBar.h"
#include "platform/vb/ErrorText.h"
#include "platform/forms/DesignFonts.h"
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMdiArea>
#include <algorithm>

namespace tb {

using namespace forms;

bool blnIconLoaded = false;

namespace {
// The layout routines are cosmetic: a failing one leaves the window as it is.
template <class F> void Try(F &&f) { IgnoreErrors(f); }
} // namespace

Form *MainWindow()
{
    if (Form *main = Forms::ByName(QStringLiteral("frmMain"))) return main;
    MDIForm *main = Forms::MDIParent();
    if (main && !main->IsLoaded()) main->Load();
    return main;
}

toolbar::StatusBar *MainStatusBar()
{
    Form *main = MainWindow();
    return main ? dynamic_cast<toolbar::StatusBar *>(main->Controls(QStringLiteral("StatusBar"))) : nullptr;
}

void HeaderBar::AddHeaderBar(Form *window, const QString &caption, int captionWidth, int alignment)
{
    PicHeader = window->Add<PictureBox>(QStringLiteral("PicHeader"));
    PicHeader->Move(30, 90, window->ScaleWidth() - 60, 615);
    imgIcon = window->Add<Image>(QStringLiteral("imgIcon"), PicHeader);
    imgIcon->Move(60, 60, 480, 480);
    lblCaption = window->Add<Label>(QStringLiteral("lblCaption"), PicHeader);
    lblCaption->SetFont(forms::DesignFontFamily(), 14.25, true);
    lblCaption->SetAlignment(alignment);
    lblCaption->SetCaption(caption);
    lblCaption->Move(PicHeader->Width() - captionWidth - 120, 120, captionWidth, 400);
}

void CenterInMDI(Form *window)
{
    // Centred in the main window's work area, below the tool bar and above the status bar: a child
    // by its place in the area, a dialog by the area's place on the screen (and wholly on the
    // screen, the forms layer's rule for every top-level window). A child larger than the area
    // starts at the area's top left, so its title bar and its first controls stay reachable; the
    // area scrolls to the rest. A child that is not in the area yet (at its load) is placed by the
    // main window at its first show, once its size is final.
    Try([&] {
        if (!window)
            return;
        auto *main = dynamic_cast<MDIForm *>(MainWindow());
        if (!main || main == window || !main->MdiArea())
            return;
        if (window->MDIChild() && !window->InMDIArea())
            return;
        if (!window->InMDIArea()) {
            if (main->Shown())
                CentreOverWorkArea(window);
            return;
        }
        int areaWidth = 0, areaHeight = 0;
        main->AreaFor(window, window->Width(), window->Height(), areaWidth, areaHeight);
        const int left = std::max(0, (areaWidth - window->Width()) / 2);
        const int top = std::max(0, (areaHeight - window->Height()) / 2);
        window->Move(left, top);
    });
}

void SetFormHeader(Form *window)
{
    if (!window)
        return;
    Control *header = window->Controls(QStringLiteral("PicHeader"));
    Control *caption = window->Controls(QStringLiteral("lblCaption"));
    Control *icon = window->Controls(QStringLiteral("imgIcon"));
    if (header) {
        header->SetTop(90);
        header->SetLeft(30);
        header->SetWidth(window->ScaleWidth() - 2 * header->Left());
    }
    if (header && caption && icon)
        caption->SetLeft(header->Width() - caption->Width() - 2 * icon->Left());
    if (blnIconLoaded && icon) {
        Form *menu = Forms::Find(QStringLiteral("frmMenu"));
        auto *source = menu ? dynamic_cast<Image *>(menu->Controls(QStringLiteral("imgIcon"))) : nullptr;
        if (auto *target = dynamic_cast<Image *>(icon); source && target && target != source)
            target->SetPicture(source->Picture());
    }
}

void SetFormIcon(Form *window)
{
    Try([&] {
        const QString file = sys::ProgramFolder() + QStringLiteral("/Icon.bmp");
        if (!window || !QFile::exists(file))
            return;
        auto *icon = dynamic_cast<Image *>(window->Controls(QStringLiteral("imgIcon")));
        const QPixmap p = LoadPicture(file);
        if (!icon || p.isNull())
            return;
        icon->SetPicture(p);
        blnIconLoaded = true;
        // The same picture in every window's title bar, in place of the toolkit's own.
        QApplication::setWindowIcon(QIcon(p));
    });
}

void UnloadAllForms(const QString &keepList)
{
    static const QStringList frame{QStringLiteral("FRMMENU"), QStringLiteral("FRMMAIN"), QStringLiteral("FRMLOG"),
                                   QStringLiteral("FRMSTATUS")};
    const QString keep = keepList.toUpper();
    for (int i = Forms::Count() - 1; i >= 0; --i) {
        Try([&] {
            Form *f = Forms::Item(i);
            if (!f)
                return;
            const QString name = f->Name().toUpper();
            if (frame.contains(name) || (!keep.isEmpty() && keep.contains(name)))
                return;
            f->Unload();
        });
    }
}

bool AskWindowsToLetWorkGo()
{
    const std::vector<Form *> loaded = Forms::Loaded();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        Form *f = *it;
        auto *work = dynamic_cast<UnsavedWorkWindow *>(f);
        if (!work || !f->IsLoaded()) continue;
        // The question is asked in front of the window it is about.
        Try([&] {
            if (f->WindowState() == vbMinimized) f->SetWindowState(vbNormal);
            f->Show();
            f->SetFocus();
        });
        if (!work->LetWorkGo()) return false;
    }
    return true;
}

bool IsFormLoaded(const QString &name) { return Forms::IsLoaded(name); }

void BadScanAlert(Form *window) { BadScanFlash::Start(window); }

void ReportWindowFailure(Form *window, const QString &text, bool DoSound)
{
    LogError(text);
    if (DoSound) BadScanAlert(window);
    vb::MsgBox(text, vb::vbExclamation, QStringLiteral("Error"));
}

} // namespace tb

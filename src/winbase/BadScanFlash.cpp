#include "winbase/BadScanFlash.h"

#include "core/zModPlayWav.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/system/Sound.h"
#include <QApplication>
#include <QTimer>

namespace tb {

namespace {
const char *const kFlashName = "tbBadScanFlash";
std::function<void()> g_bell;

// The display's bell: on X11 a Bell request of the window system, which the desktop may sound,
// show or turn off.
void RingBell()
{
    if (g_bell) g_bell();
    else QApplication::beep();
}

BadScanFlash *FlashOf(const forms::Form *window)
{
    return window ? window->findChild<BadScanFlash *>(QLatin1String(kFlashName), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

BadScanFlash::BadScanFlash(forms::Form *window) : QObject(window), window_(window), before_(window->BackColor())
{
    setObjectName(QLatin1String(kFlashName));
    window->SetBackColor(forms::VbColor(255));
    window->repaint();
}

bool BadScanFlash::Flashing(const forms::Form *window) { return FlashOf(window) != nullptr; }
void BadScanFlash::SetBell(std::function<void()> bell) { g_bell = std::move(bell); }

void BadScanFlash::Start(forms::Form *window)
{
    if (!window) return;
    BadScanFlash *flash = FlashOf(window);
    if (!flash) flash = new BadScanFlash(window);
    flash->Arm();
    ++flash->playing_;
    QPointer<BadScanFlash> alive(flash);
    sys::PlayWavThen(WaveFilePath(QStringLiteral("BadScan")), [alive](bool played) {
        if (!played) RingBell();
        if (alive) alive->SoundEnded();
    });
}

void BadScanFlash::Arm()
{
    minimumOver_ = false;
    const int generation = ++generation_;
    QTimer::singleShot(kMinimumMs, this, [this, generation] {
        if (generation != generation_) return;   // a later alert's timer counts
        minimumOver_ = true;
        EndWhenDone();
    });
}

void BadScanFlash::SoundEnded()
{
    --playing_;
    EndWhenDone();
}

void BadScanFlash::EndWhenDone()
{
    if (playing_ > 0 || !minimumOver_) return;
    if (window_) {
        window_->SetBackColor(before_);
        window_->repaint();
    }
    // Gone from the window's children now, so an alert right after starts a flash of its own.
    setParent(nullptr);
    deleteLater();
}

} // namespace tb

#include "moc_BadScanFlash.cpp"

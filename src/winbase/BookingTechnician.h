#pragma once
// A window that books (a change of on-hand, cost or list price) books only with a logged-in
// technician. The log-in gate logs the technician out whenever the main menu becomes active (its
// activation, a click on it, Ctrl+Tab to it), also while such a window stays open, and also before
// a window is opened from one that stays open (receiving from the purchase-order list): its save
// would then book with no technician. So the window notes, when it opens, whether it books with a
// technician (Opened): its work area requires the log-in, or one was logged in then. Before it
// writes it asks for the log-in again whenever nobody is logged in (Ready). Inside the booking's
// transaction, StillThere checks that the technician has not been deleted at another workstation
// meanwhile. A window whose area requires no log-in, opened with nobody logged in, books as it did.
#include <QString>
#include <functional>

namespace tb {

class BookingTechnician {
public:
    // areaRequiresLogIn: the log-in setting of the window's work area is on.
    void Opened(bool areaRequiresLogIn);
    // Before the write's transaction: false when the user gave up the log-in (nothing is written).
    bool Ready();
    // Inside the booking's transaction; true when nobody is logged in.
    static bool StillThere();
    // The refusal of a booking whose technician is gone.
    static QString GoneText();
    // Shows it; call after the rollback, never inside the transaction.
    static void TellGone();
    // For a booking routine with a transaction of its own (closing a bill): runs `book` inside an
    // outer transaction that first checks the technician, and commits when `book` returns true.
    // A technician gone is told and `book` never runs. A failure of the outer transaction itself
    // (the database locked by another workstation, a commit that cannot be made) is logged under
    // `routine` and shown as `what` and the failure ("Unable to print Repair Order BG5 - ...").
    // True when `book` ran and was committed.
    static bool Within(const QString &routine, const QString &what, const std::function<bool()> &book);

private:
    bool booksWithTechnician_ = false;
};

} // namespace tb

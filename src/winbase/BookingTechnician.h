#pragma once
// A window that books (a change of on-hand, cost or list price) books only with a logged-in
// technician. The log-in gate logs the technician out whenever the main menu becomes active, also
// while such a window stays open: its next save would then book with no technician. So the window
// notes, when it opens, whether a technician was logged in (Opened), and before it writes asks for
// the log-in again when the gate has logged that technician out since (Ready). Inside the
// booking's transaction, StillThere checks that the technician has not been deleted at another
// workstation meanwhile. A window opened with nobody logged in (no log-in required) books as it did.
#include <QString>

namespace tb {

class BookingTechnician {
public:
    void Opened();
    // Before the write's transaction: false when the user gave up the log-in (nothing is written).
    bool Ready();
    // Inside the booking's transaction; true when nobody is logged in.
    static bool StillThere();
    // The refusal of a booking whose technician is gone.
    static QString GoneText();

private:
    bool openedWithTechnician_ = false;
};

} // namespace tb

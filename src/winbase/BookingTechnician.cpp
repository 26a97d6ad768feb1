/*
 * Ties a booking to a logged-in technician in steps around the write: Opened fixes the rule for
 * the window, Ready applies it before the transaction, and StillThere asks the database again
 * inside it. They read the shared strCurrentTechID at the moment of the call, so a log-in or
 * log-out in between counts. Within wraps that last check and a booking routine in one outer
 * transaction.
 */
#include "winbase/BookingTechnician.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/Transaction.h"
#include "core/ModMain.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/Interaction.h"
#include "winbase/WindowLaunching.h"

namespace tb {

void BookingTechnician::Opened(bool areaRequiresLogIn)
{
    booksWithTechnician_ = areaRequiresLogIn || !strCurrentTechID.isEmpty();
}

bool BookingTechnician::Ready()
{
    if (!booksWithTechnician_ || !strCurrentTechID.isEmpty()) return true;
    return Launchers().RequireTechLogin();
}

bool BookingTechnician::StillThere()
{
    if (strCurrentTechID.isEmpty()) return true;
    return !dbMain.OpenRecordset(QStringLiteral("SELECT TechID FROM Ze18Technician WHERE TechID = ?"), {strCurrentTechID})
                .EOF();
}

QString BookingTechnician::GoneText()
{
    return QStringLiteral("The Technician ID ") + strCurrentTechID +
           QStringLiteral(" has been deleted by another workstation.  Please log in again before you save.");
}

void BookingTechnician::TellGone()
{
    vb::MsgBox(GoneText(), vb::vbOKOnly | vb::vbExclamation, QStringLiteral("No Tech ID"));
}

bool BookingTechnician::Within(const QString &routine, const QString &what, const std::function<bool()> &book)
{
    // Set inside the first lambda and read after Attempt, so TellGone's box opens once tx is out
    // of scope and no transaction stays open while the user reads.
    bool gone = false, done = false;
    Attempt(
        [&] {
            Transaction tx(routine);
            if (!StillThere()) {
                gone = true;
                return;
            }
            if (!book()) return;
            tx.Commit();
            // Reached only when Commit has returned; a commit that throws leaves this false.
            done = true;
        },
        [&](const QString &description) {
            ReportError(vb::ErrorInText(routine, description), what + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    if (gone) TellGone();
    return done;
}

} // namespace tb

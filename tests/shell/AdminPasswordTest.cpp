// The administrator password: its stored digest, the older plain value still accepted once, the
// two buttons that unlock the log-in options and change the password, and that no password ever
// reaches the log.
#include "ConfigFixture.h"

#include "platform/forms/Prompts.h"

#include <gtest/gtest.h>

namespace tb::test {
namespace {

using namespace forms;

// A real digest is made once and reused by the table below, which puts one typed entry against one
// stored value per row, so exact, altered, empty and damaged inputs all run through the same
// comparison.
TEST(AdminPasswordDigest, MatchesOnlyTheExactPassword)
{
    // The iteration count is shared by the whole program, so it is saved here and put back at the
    // end; otherwise later tests would hash with 1000 rounds. The EXPECT checks in between do not
    // leave the test when they fail, so the restore is still reached.
    const int saved = AdminPasswordIterations();
    SetAdminPasswordIterations(1000);
    const QString digest = AdminPasswordDigest("new1");
    EXPECT_TRUE(digest.startsWith("$pbkdf2-sha256$1000$"));
    // The same password hashed twice must give two different texts, so two digests can't be
    // compared as strings; a check has to go through AdminPasswordMatches.
    EXPECT_NE(AdminPasswordDigest("new1"), digest) << "fresh salt each time";
    EXPECT_FALSE(digest.contains("new1"));
    struct Case { const char *entry; QString stored; bool match; };
    // Matching neither trims nor folds case: " new1 " and "NEW1" both fail against the digest of
    // "new1". An empty stored value matches nothing, not even an empty entry. A text that begins
    // like a digest but can't be read as one is a mismatch.
    const Case cases[] = {
        {"new1", digest, true},
        {" new1 ", digest, false},
        {"NEW1", digest, false},
        {"", digest, false},
        {"shop1", "shop1", true},            // an older plain value
        {"SHOP1", "shop1", false},
        {"", "", false},
        {"shop1", "$pbkdf2-sha256$1000$bm90IGJhc2U2NA$", false},          // malformed
        {"shop1", "$pbkdf2-sha256$99999999999$AAAA$AAAA", false},         // beyond any count of ours
        {"new1", digest.left(digest.size() - 4), false},                  // cut short
    };
    for (const Case &c : cases)
        EXPECT_EQ(AdminPasswordMatches(c.entry, c.stored), c.match) << c.entry << " / " << c.stored.toStdString();
    SetAdminPasswordIterations(saved);
}

// Each test starts with the plain value shop1 in the file, so the first successful check in a test
// is also the one that may replace it by a digest.
class AdminPasswordTest : public ConfigFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it points strINIFile at the test's folder, and
        // Settings then writes that file and runs the loader on it.
        ConfigFixture::SetUp();
        Settings("[Admin]\r\nAdminPWD=shop1\r\n[RequireLogIN]\r\nRO=1\r\n");
    }
    // Nothing of either password in the log, on screen or in the file.
    void ExpectNotLogged(const QStringList &secrets)
    {
        // The secrets are looked for in three places: the recorded history, the recorded errors
        // and the log file on disk. The search is case-sensitive, so a wrongly cased entry such as
        // SHOP1 has to be listed by itself.
        const QString logFile = QString::fromUtf8(db.Folder().Read("tallybay.log"));
        for (const QString &s : secrets) {
            EXPECT_FALSE(log->History.join('\n').contains(s)) << s.toStdString();
            EXPECT_FALSE(log->Errors.join('\n').contains(s)) << s.toStdString();
            EXPECT_FALSE(logFile.contains(s)) << s.toStdString();
        }
    }
    std::vector<CheckBox *> Boxes(frmConfig *w)
    {
        return {w->chkBoxReqRO, w->chkBoxReqPO, w->chkBoxReqProdMaint, w->chkBoxReqReport};
    }
};

TEST_F(AdminPasswordTest, SetOptionsUnlocksOnlyWithThePassword)
{
    frmConfig *w = Config();
    const QByteArray before = Ini();
    // A wrong case and a cancelled box: no message, nothing unlocked, nothing written.
    prompts.ExpectMaskedInput("Set Options", "Enter Password", "SHOP1");
    Click(w->btnSetOptions);
    // The right password is given here, but the last argument marks the box as cancelled, so a
    // correct text alone must not unlock anything.
    prompts.ExpectMaskedInput("Set Options", "Enter Password", "shop1", true);
    Click(w->btnSetOptions);
    for (CheckBox *c : Boxes(w))
        EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(Ini(), before);

    prompts.ExpectMaskedInput("Set Options", "Enter Password", "shop1");
    Click(w->btnSetOptions);
    for (CheckBox *c : Boxes(w))
        EXPECT_TRUE(c->Enabled());
    // The first match rewrites the stored value, so both the file and strAdminPWD must now hold
    // the same digest, and that digest must still accept shop1.
    const QString stored = Value("Admin", "AdminPWD");
    EXPECT_TRUE(IsAdminPasswordDigest(stored)) << "the plain value is replaced at its first match";
    EXPECT_TRUE(AdminPasswordMatches("shop1", stored));
    EXPECT_EQ(strAdminPWD, stored);
    // Taking the password value out of both texts leaves the rest of the file: new text without
    // the digest against old text without shop1. Any other key added, lost or changed makes the
    // two differ.
    EXPECT_EQ(QString::fromUtf8(Ini()).remove(stored), QString::fromUtf8(before).remove("shop1"))
        << "only that key changed";

    // The window is closed and opened again so that the second unlock is checked against the
    // digest, where the first one met the plain value.
    w->Unload();
    w = Config();
    for (CheckBox *c : Boxes(w))
        EXPECT_FALSE(c->Enabled()) << "locked again at the next load";
    prompts.ExpectMaskedInput("Set Options", "Enter Password", "shop1");
    Click(w->btnSetOptions);
    EXPECT_TRUE(w->chkBoxReqRO->Enabled()) << "the digest matches too";
    ExpectNotLogged({"shop1", "SHOP1"});
}

TEST_F(AdminPasswordTest, ResetStoresTheTrimmedPassword)
{
    frmConfig *w = Config();
    const QString title = "Reset Administrator Password";
    // Only one prompt is queued for this click, since a wrong current password ends the reset
    // before a new one is asked for.
    prompts.ExpectMaskedInput(title, "Enter Current Password", "shop2");   // wrong: silently nothing
    Click(w->btnSetPassword);
    // The three prompts are answered in this order within one click. The new password is typed
    // with blanks around it and trimmed before it is hashed, so "new1" matches afterwards and "
    // new1 " does not.
    prompts.ExpectMaskedInput(title, "Enter Current Password", "shop1")
        .ExpectMaskedInput(title, "Enter New Administrator Password", " new1 ")
        .ExpectMsgBox("Reset Admin Password", "Success! You have changed the administrator password!");
    Click(w->btnSetPassword);
    EXPECT_TRUE(IsAdminPasswordDigest(Value("Admin", "AdminPWD")));
    EXPECT_TRUE(CheckAdminPassword("new1"));
    EXPECT_FALSE(CheckAdminPassword(" new1 "));
    EXPECT_FALSE(CheckAdminPassword("shop1"));
    ExpectNotLogged({"shop1", "shop2", "new1"});
}

TEST_F(AdminPasswordTest, EmptyNewPasswordOffersTheDefault)
{
    // The default password comes from install.ini, a file apart from the settings file, so it has
    // to exist before the reset button looks for it.
    db.Folder().Write("install.ini", "[Admin]\r\nDefaultAdminPWD=factory9\r\n");
    frmConfig *w = Config();
    const QString title = "Reset Administrator Password", box = "Reset Admin Password";
    // Blanks only are empty; Retry asks again, a cancelled box is empty too; No changes nothing.
    prompts.ExpectMaskedInput(title, "Enter Current Password", "shop1")
        .ExpectMaskedInput(title, "Enter New Administrator Password", "   ")
        .ExpectMsgBox(box, "Password cannot be empty!", vb::vbRetry)
        .ExpectMaskedInput(title, "Enter New Administrator Password", "", true)
        .ExpectMsgBox(box, "Password cannot be empty!", vb::vbCancel)
        .ExpectMsgBox(box, "Do you wish to reset password to its default value?", vb::vbNo);
    // One click works through all six queued answers: the current password, three blanks, Retry, a
    // cancelled box, Cancel, and No to the default. The old password must still be accepted after
    // that.
    Click(w->btnSetPassword);
    EXPECT_TRUE(CheckAdminPassword("shop1"));

    prompts.ExpectMaskedInput(title, "Enter Current Password", "shop1")
        .ExpectMaskedInput(title, "Enter New Administrator Password", "")
        .ExpectMsgBox(box, "Password cannot be empty!", vb::vbCancel)
        .ExpectMsgBox(box, "Do you wish to reset password to its default value?", vb::vbYes)
        .ExpectMsgBox(box, "Success! You have reset the administrator password to its default value!");
    Click(w->btnSetPassword);
    // The default follows the same rule as a typed password: the settings file gets a digest,
    // never factory9 itself.
    const QString stored = Value("Admin", "AdminPWD");
    EXPECT_TRUE(IsAdminPasswordDigest(stored)) << "the default is written hashed";
    EXPECT_TRUE(CheckAdminPassword("factory9"));
    EXPECT_FALSE(CheckAdminPassword("shop1"));
    ExpectNotLogged({"shop1", "factory9"});
}

TEST_F(AdminPasswordTest, NoConfiguredDefaultChangesNothing)
{
    // No install.ini is written in this test, so answering Yes to the default leads to a message
    // and leaves the password alone.
    frmConfig *w = Config();
    const QString title = "Reset Administrator Password", box = "Reset Admin Password";
    prompts.ExpectMaskedInput(title, "Enter Current Password", "shop1")
        .ExpectMaskedInput(title, "Enter New Administrator Password", "")
        .ExpectMsgBox(box, "Password cannot be empty!", vb::vbCancel)
        .ExpectMsgBox(box, "Do you wish to reset password to its default value?", vb::vbYes)
        .ExpectMsgBox(box, "No default administrator password is configured for this installation.");
    Click(w->btnSetPassword);
    // The value in the file and the one the program checks against are tested separately, since a
    // reset could change one without the other.
    EXPECT_TRUE(AdminPasswordMatches("shop1", Value("Admin", "AdminPWD")));
    EXPECT_TRUE(CheckAdminPassword("shop1"));
}

} // namespace
} // namespace tb::test

#include "core/DatabaseClaim.h"

#include "core/ModDBFileLock.h"
#include "core/ModDBLifecycle.h"
#include "core/zModSafeFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tb {

namespace {

// One tool runs at a time: the claim it holds, if any.
DatabaseClaim *g_claim = nullptr;

void CloseQuietly(int &fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

bool DatabaseClaim::Take(const QString &path, QString *why)
{
    Release();
    const QString target = ReplaceTarget(path);
    // The program's own open database first: its shared lock is turned exclusive where it is.
    int fd = ClaimProgramUse(target);
    if (fd == kNoProgramUse) {
        DBUseLock lock;
        fd = lock.AcquireExclusive(target) ? lock.Detach() : kUseRefused;
        // A missing file: nothing to lock yet; the replace that makes it is covered.
        if (fd == -1 && QFile::exists(target)) fd = kUseRefused;
    }
    if (fd == kUseRefused) {
        // A file that cannot be written cannot be claimed either; that is what is in the way then.
        const QString readOnly = ReadOnlyText(path);
        if (why) *why = readOnly.isEmpty() ? FileInUseText(path) + QStringLiteral("  ") + InUseAdviceText(path) : readOnly;
        return false;
    }
    fd_ = fd;
    target_ = target;
    held_ = true;
    g_claim = this;
    return true;
}

void DatabaseClaim::Release()
{
    CloseQuietly(next_);
    CloseQuietly(fd_);
    held_ = false;
    target_.clear();
    if (g_claim == this) g_claim = nullptr;
}

DatabaseClaim *DatabaseClaim::On(const QString &path)
{
    if (!g_claim || !g_claim->held_ || g_claim->target_ != ReplaceTarget(path)) return nullptr;
    return g_claim;
}

bool DatabaseClaim::BeforeReplace(const QString &from, const QString &target)
{
    DatabaseClaim *c = On(target);
    if (!c) return true;
    CloseQuietly(c->next_);
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    if (!HoldForUse(fd, false)) {
        ::close(fd);
        return false;
    }
    c->next_ = fd;
    return true;
}

void DatabaseClaim::AfterReplace(const QString &target, bool renamed)
{
    DatabaseClaim *c = On(target);
    if (!c) return;
    if (!renamed) {
        CloseQuietly(c->next_);
        return;
    }
    // The replaced file is gone from the path; nobody can open it any more.
    CloseQuietly(c->fd_);
    c->fd_ = c->next_;
    c->next_ = -1;
}

int DatabaseClaim::HandOverAsShared(const QString &path)
{
    DatabaseClaim *c = On(path);
    if (!c) return -1;
    int fd = -1;
    if (c->fd_ >= 0 && IsDescriptorOf(c->fd_, c->target_) && HoldForUse(c->fd_, true)) {
        fd = c->fd_;
        c->fd_ = -1;
    }
    c->Release();
    return fd;
}

} // namespace tb

#pragma once
// A fresh temporary program folder for one test: tb::sys::ProgramFolder() points at it and the
// program file name is "Tallybay" while the object lives; the folder is removed afterwards.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tb::test {

class TempProgramFolder {
public:
    explicit TempProgramFolder(const QString &programFileName = QStringLiteral("Tallybay"));
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;

    QString Path() const;                          // no trailing "/"
    QString File(const QString &name) const;       // Path() + "/" + name
    void Write(const QString &name, const QByteArray &bytes) const;   // creates folders on the way
    QByteArray Read(const QString &name) const;    // empty when missing
    bool Exists(const QString &name) const;

private:
    QTemporaryDir dir_;
};

} // namespace tb::test

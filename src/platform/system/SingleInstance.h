#pragma once
// One running copy per user and program: the first copy listens on a local socket named after the
// program; a second copy asks it to come to the front and ends before touching anything.
#include <QObject>
#include <QString>

class QLocalServer;

namespace tb::sys {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it now listens); false when another copy answered and was
    // asked to come to the front.
    bool BecomePrimary();

Q_SIGNALS:
    void ActivationRequested();     // another copy started: restore and raise the main window

private:
    QString name_;
    QLocalServer *server_ = nullptr;
};

} // namespace tb::sys

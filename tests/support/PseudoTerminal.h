#pragma once
// A pseudo-terminal pair standing in for a serial device: the program opens the slave by its path
// (a test maps a COM number to it), the test reads on the master exactly the bytes the program
// wrote and the line settings the program gave the port.
#include <QByteArray>
#include <QString>

namespace tb::test {

class PseudoTerminal {
public:
    PseudoTerminal();    // opens both ends; the test keeps the slave open so the master never hangs up
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool IsOpen() const { return master_ >= 0 && slave_ >= 0; }
    QString SlavePath() const { return slavePath_; }

    // The bytes written so far and not read yet. Waits at most `waitMs` for the first of them
    // (the kernel hands written bytes to the master a moment later); 0 does not wait.
    QByteArray Read(int waitMs = 0);
    // Reads up to and including the next carriage return, waiting at most `waitMs` for it.
    QByteArray ReadCommand(int waitMs = 1000);

    // The slave's line as the program set it.
    struct Line {
        int baud = 0;
        int dataBits = 0;
        char parity = '?';      // 'N', 'E' or 'O'
        int stopBits = 0;
        bool rtsCts = false;
        bool xonXoff = false;
        bool raw = false;        // no output processing: a carriage return leaves as it is
    };
    Line LineSettings() const;

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QByteArray pending_;
};

} // namespace tb::test

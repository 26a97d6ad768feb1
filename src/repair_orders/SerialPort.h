#pragma once
// The locked cabinet: its controller on a serial port works three locks through one-way text
// commands. The control MSComm1 and the timer LockTimer live on the main menu, which is loaded
// for the whole run.
#include <QVector>
#include <cstdint>

namespace tb {

// The cabinet's COM port number; 0 until the options window sets it.
extern int16_t CabinetComPort;

bool ComPortExists(int16_t port);
QVector<int16_t> ListComPorts();          // 1..16, ascending
void SetupCabinetPort();                  // 38400,N,8,1, no handshaking; nothing opened
void OpenCabinetLocks();                  // "open*1..3" twice on CabinetComPort, LockTimer 1000 ms
void CloseCabinetLocks();                 // "close*1..3" twice, LockTimer off

} // namespace tb

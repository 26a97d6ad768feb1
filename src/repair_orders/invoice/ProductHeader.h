#pragma once
// The header of one invoice of the shop in memory: who is billed. Plain values only; nothing of
// the program fills it, the CCC export writes straight from the database.
#include <QString>

namespace tb {

class ProductHeader {
public:
    QString InvoiceNumber() const { return invoiceNumber_; }
    void SetInvoiceNumber(const QString &v) { invoiceNumber_ = v; }
    QString AccountNumber() const { return accountNumber_; }
    void SetAccountNumber(const QString &v) { accountNumber_ = v; }
    QString BillToName() const { return billToName_; }
    void SetBillToName(const QString &v) { billToName_ = v; }
    QString Address() const { return address_; }
    void SetAddress(const QString &v) { address_ = v; }
    QString City() const { return city_; }
    void SetCity(const QString &v) { city_ = v; }
    QString State() const { return state_; }
    void SetState(const QString &v) { state_ = v; }
    QString Phone() const { return phone_; }
    void SetPhone(const QString &v) { phone_ = v; }

private:
    QString invoiceNumber_, accountNumber_, billToName_, address_, city_, state_, phone_;
};

} // namespace tb

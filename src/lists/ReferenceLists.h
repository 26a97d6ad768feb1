#pragma once
// The reference lists and their record windows: vendors, usage locations and technicians, each a
// ListWindow and a RecordWindow set by its own settings.
#include "lists/ListWindow.h"
#include "lists/RecordWindow.h"

namespace tb {

ListSettings VendorListSettings();
RecordSettings VendorRecordSettings();
ListSettings UseLocationListSettings();
RecordSettings UseLocationRecordSettings();
ListSettings TechListSettings();
RecordSettings TechRecordSettings();

class frmVendorMaintenance : public ListWindow {
public:
    frmVendorMaintenance() : ListWindow(VendorListSettings()) {}
};
class frmVendorEdit : public RecordWindow {
public:
    frmVendorEdit() : RecordWindow(VendorRecordSettings()) {}
};
class frmUseLocationMaintenance : public ListWindow {
public:
    frmUseLocationMaintenance() : ListWindow(UseLocationListSettings()) {}
};
class frmUseLocationEdit : public RecordWindow {
public:
    frmUseLocationEdit() : RecordWindow(UseLocationRecordSettings()) {}
};
class frmTechMaintenance : public ListWindow {
public:
    frmTechMaintenance() : ListWindow(TechListSettings()) {}
};
class frmTechEdit : public RecordWindow {
public:
    frmTechEdit() : RecordWindow(TechRecordSettings()) {}
};

} // namespace tb

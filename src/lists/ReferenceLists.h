#pragma once
// The reference lists and their record windows: vendors, classes, usage locations and technicians, each a
// ListWindow and a RecordWindow set by its own settings.
#include "lists/ListWindow.h"
#include "lists/RecordWindow.h"

namespace tb {

ListSettings VendorListSettings();
RecordSettings VendorRecordSettings();
ListSettings ClassListSettings();
RecordSettings ClassRecordSettings();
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
class frmClassMaintenance : public ListWindow {
public:
    frmClassMaintenance() : ListWindow(ClassListSettings()) {}
};
class frmClassEdit : public RecordWindow {
public:
    frmClassEdit() : RecordWindow(ClassRecordSettings()) {}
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

// Registers the list windows by name (called once by the shell at start-up).
void RegisterListWindows();

} // namespace tb

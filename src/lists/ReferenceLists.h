#pragma once
// The reference lists and their record windows: vendors, usage locations and technicians, each a
// ListWindow and a RecordWindow set by its own spec.
#include "lists/ListWindow.h"
#include "lists/RecordWindow.h"

namespace tb {

ListSpec VendorListSpec();
RecordSpec VendorRecordSpec();
ListSpec UseLocationListSpec();
RecordSpec UseLocationRecordSpec();
ListSpec TechListSpec();
RecordSpec TechRecordSpec();

class frmVendorMaintenance : public ListWindow {
public:
    frmVendorMaintenance() : ListWindow(VendorListSpec()) {}
};
class frmVendorEdit : public RecordWindow {
public:
    frmVendorEdit() : RecordWindow(VendorRecordSpec()) {}
};
class frmUseLocationMaintenance : public ListWindow {
public:
    frmUseLocationMaintenance() : ListWindow(UseLocationListSpec()) {}
};
class frmUseLocationEdit : public RecordWindow {
public:
    frmUseLocationEdit() : RecordWindow(UseLocationRecordSpec()) {}
};
class frmTechMaintenance : public ListWindow {
public:
    frmTechMaintenance() : ListWindow(TechListSpec()) {}
};
class frmTechEdit : public RecordWindow {
public:
    frmTechEdit() : RecordWindow(TechRecordSpec()) {}
};

} // namespace tb

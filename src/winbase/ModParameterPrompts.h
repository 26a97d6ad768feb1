#pragma once
// The report parameter dialogs in one call from any window library: the dialog is reached by name
// and its values are set and read as Qt properties, so no caller includes a dialog's header.
#include "platform/vb/Variant.h"
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace tb {
namespace forms { class Form; }

// Loads the dialog, sets the values, shows it modally, reads Cancel and (not cancelled) the values
// back, and unloads it in every case. A failed step is skipped; a Cancel that cannot be read
// counts as cancelled, as does a dialog nobody registered.
void AskParameters(const char *formName, const std::vector<std::pair<const char *, QVariant>> &in, bool &cancelled,
                   const std::function<void(forms::Form &)> &readBack);
// A date value as a dialog property (invalid for a value that is no date), and back.
QVariant DateParameter(const vb::Variant &value);
void ReadDateParameter(forms::Form &dialog, const char *name, vb::Variant &target);

// The date range dialog ("frmSelectDateRange"): the dates in and out, cancelled out.
void AskDateRange(vb::Variant &startDate, vb::Variant &endDate, bool &cancelled);

} // namespace tb

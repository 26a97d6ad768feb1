#pragma once
// The shape the document lists share (purchase orders, repair orders): the header bar and its
// instructions, the bound list grid, a "Status" frame of options that re-read the list, and a
// column of command buttons. Enter and a double click edit the highlighted row, Insert adds one,
// Exit closes the window (or ends a command-line run). Each list brings its own query, columns
// and commands.
#include "platform/dao/Database.h"
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

#include <QStringList>
#include <functional>
#include <initializer_list>

namespace tb {
namespace grid { class FlexGrid; class BoundDataSource; }

class StatusListWindow : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    // The design both lists share (valid while loaded).
    forms::Label *Label1 = nullptr;
    forms::Frame *Frame1 = nullptr;
    forms::CommandButton *cmdClose = nullptr;
    grid::FlexGrid *grdData = nullptr;
    grid::BoundDataSource *DataSelect = nullptr;

    virtual void AddItem() = 0;
    virtual void EditItem() = 0;
    // Re-reads the list and highlights HighlightID (the first row when empty or not listed).
    virtual void RefreshGrid(const QString &HighlightID) = 0;

protected:
    struct StatusOption {
        forms::OptionButton **option;
        const char *name, *caption;
    };
    struct Command {
        forms::CommandButton **button;
        const char *name, *caption, *tip;
        std::function<void()> click;
        int top;
    };
    // How the list's columns are titled and shown once its rows are read.
    struct Columns {
        const char *const *headers;
        int count;
        int dateCol, hiddenCol, rightCol;
    };

    StatusListWindow(const QString &name, const QString &title, const QString &item);

    // Builds the whole design; the grid's computed column is filled per row by rowLoaded. The
    // commands are given without Exit, which is added last as the Cancel button.
    void CreateListDesign(std::function<void(int Row)> rowLoaded, std::initializer_list<StatusOption> options,
                          std::initializer_list<Command> commands);
    // Centres the window, lays out the bar and ticks the first choice.
    void LoadList(forms::OptionButton *first);
    // Reads the list from the query into the grid and highlights the row whose ID (ignoring case)
    // is highlightID, or the first row; a failure is logged with the list unchanged. The rows get
    // their computed column (the right-aligned one) as the grid reaches them; widestComputed gives
    // that column's widest texts over the whole list (one aggregate query), so the widths fit
    // every row without making them.
    void ReadList(const QString &sql, const dao::Params &params, const Columns &columns, int idCol,
                  const QString &highlightID, const std::function<QStringList()> &widestComputed = {});

    // The Total texts of the largest and the smallest total over the rows of `listSql` (without
    // its ORDER BY), in one aggregate query: `totalOf` is the sub-select of one row's total, each
    // line rounded to cents as the document totals are, naming the row's columns as "l.<name>".
    static QStringList WidestTotals(const QString &listSql, const dao::Params &params, const QString &totalOf,
                                    const std::function<QString(const vb::Currency &)> &text);

    const QString title_, item_;

private:
    void cmdClose_Click();
};

} // namespace tb

/*
 * Works out an arithmetic expression directly from its text by recursive descent, without building
 * a tree. Sum calls Product, Product calls Unary and Unary calls Atom, so call depth sets the
 * precedence, and all of them advance one shared position. Field values are fetched through the
 * callback when their name is reached.
 */
#include "platform/reporting/Expression.h"
#include "platform/dao/DaoError.h"
#include "platform/vb/VbError.h"

namespace tb::reporting {

namespace {

class Parser {
public:
    Parser(const QString &s, const std::function<vb::Variant(const QString &)> &field) : s_(s), field_(field) {}

    double Parse()
    {
        const double v = Sum();
        Skip();
        // Sum stops at the first thing it cannot use, so text left over, like the 2 in "1 2", has
        // to be rejected here.
        if (i_ < s_.size()) Fail();
        return v;
    }

private:
    [[noreturn]] void Fail() const
    {
        throw vb::Error(dao::errSyntax, QStringLiteral("Syntax error in expression '") + s_ + QStringLiteral("'."));
    }
    void Skip()
    {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    bool Eat(QChar c)
    {
        Skip();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    double Sum()
    {
        // Folding in a loop keeps the operators left-associative: "10 - 4 - 3" goes 10, 6, 3.
        double v = Product();
        for (;;) {
            if (Eat(QLatin1Char('+'))) v += Product();
            else if (Eat(QLatin1Char('-'))) v -= Product();
            else return v;
        }
    }
    double Product()
    {
        double v = Unary();
        for (;;) {
            if (Eat(QLatin1Char('*'))) v *= Unary();
            else if (Eat(QLatin1Char('/'))) {
                const double d = Unary();
                // Tested before dividing, since a double division would quietly give infinity or
                // NaN.
                if (d == 0) throw vb::Error(vb::errDivisionByZero, QStringLiteral("Division by zero"));
                v /= d;
            } else return v;
        }
    }
    double Unary()
    {
        // Recursing on itself accepts repeated signs: "--5" gives 5.
        if (Eat(QLatin1Char('-'))) return -Unary();
        if (Eat(QLatin1Char('+'))) return Unary();
        return Atom();
    }
    double Atom()
    {
        Skip();
        if (Eat(QLatin1Char('('))) {
            const double v = Sum();
            if (!Eat(QLatin1Char(')'))) Fail();
            return v;
        }
        if (i_ >= s_.size()) Fail();
        const int start = i_;
        if (s_[i_].isDigit() || s_[i_] == QLatin1Char('.')) {
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == QLatin1Char('.'))) ++i_;
            bool ok = false;
            const double v = s_.mid(start, i_ - start).toDouble(&ok);
            if (!ok) Fail();
            return v;
        }
        QString name;
        if (s_[i_] == QLatin1Char('[')) {
            // Everything up to the bracket is the name, so it may hold spaces or operators.
            const int close = s_.indexOf(QLatin1Char(']'), i_);
            if (close < 0) Fail();
            name = s_.mid(i_ + 1, close - i_ - 1);
            i_ = close + 1;
        } else {
            while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_'))) ++i_;
            name = s_.mid(start, i_ - start);
        }
        // Also reached when an operator stands where an operand is due, as in "* 2".
        if (name.isEmpty()) Fail();
        const vb::Variant v = field_(name);
        if (v.IsNull() || v.IsEmpty()) return 0;
        return v.ToDouble();
    }

    QString s_;
    // Held by reference, so the caller's function must outlive the parser.
    const std::function<vb::Variant(const QString &)> &field_;
    int i_ = 0;
};

} // namespace

vb::Variant EvaluateExpression(const QString &expression, const std::function<vb::Variant(const QString &)> &field)
{
    return vb::Variant(Parser(expression, field).Parse());
}

} // namespace tb::reporting

// Just enough of SQL's lexical rules to tell whether a SELECT reads exactly one table, and to
// append that table's rowid to its select list so the recordset can write back by rowid; and to
// page a SELECT for a recordset read in chunks.
#include "platform/dao/Connection.h"
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tb::dao {
namespace {

struct Token {
    enum Kind { Word, Ident, String, Number, Punct } kind;
    QString text;
    int pos;      // offset in the statement
    int depth;    // parenthesis depth
};

std::vector<Token> Tokenize(const QString &s)
{
    std::vector<Token> out;
    int depth = 0;
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int end = static_cast<int>(s.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            continue;
        }
        const int start = i;
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_') || s.at(i) == QLatin1Char('$'))) ++i;
            out.push_back({Token::Word, s.mid(start, i - start), start, depth});
            continue;
        }
        if (c.isDigit()) {
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('.'))) ++i;
            out.push_back({Token::Number, s.mid(start, i - start), start, depth});
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (s.at(i) == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && s.at(i + 1) == close) { i += 2; continue; }
                    break;
                }
                ++i;
            }
            i = std::min(i + 1, n);
            out.push_back({c == QLatin1Char('\'') ? Token::String : Token::Ident, s.mid(start, i - start), start, depth});
            continue;
        }
        if (c == QLatin1Char(')')) --depth;
        out.push_back({Token::Punct, QString(c), start, c == QLatin1Char(')') ? depth : depth});
        if (c == QLatin1Char('(')) ++depth;
        ++i;
    }
    return out;
}

bool Is(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString Unquote(const Token &t)
{
    if (t.kind != Token::Ident) return t.text;
    QString inner = t.text.mid(1, t.text.size() - 2);
    if (t.text.startsWith(QLatin1Char('"'))) inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    return inner;
}

} // namespace

UpdatableQuery AnalyseSelect(const QString &sql)
{
    const std::vector<Token> t = Tokenize(sql);
    if (t.empty() || !Is(t[0], "SELECT")) return {};
    if (t.size() > 1 && Is(t[1], "DISTINCT")) return {};
    static const QSet<QString> stoppers = {
        QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("LIMIT"),
        QStringLiteral("HAVING"), QStringLiteral("WINDOW"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
        QStringLiteral("EXCEPT")};
    size_t from = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].depth != 0) continue;
        if (Is(t[i], "GROUP") || Is(t[i], "UNION") || Is(t[i], "INTERSECT") || Is(t[i], "EXCEPT") ||
            Is(t[i], "HAVING") || Is(t[i], "VALUES"))
            return {};
        if (!from && Is(t[i], "FROM")) from = i;
    }
    if (!from) return {};
    std::vector<const Token *> source;
    for (size_t i = from + 1; i < t.size(); ++i) {
        if (t[i].depth != 0) return {};
        if (t[i].kind == Token::Punct && t[i].text == QLatin1String(";")) break;
        if (t[i].kind == Token::Word && stoppers.contains(t[i].text.toUpper())) break;
        source.push_back(&t[i]);
    }
    auto isName = [](const Token *k) { return k->kind == Token::Word || k->kind == Token::Ident; };
    QString table, qualifier;
    if (source.size() == 1 && isName(source[0])) {
        table = Unquote(*source[0]);
        qualifier = source[0]->text;
    } else if (source.size() == 2 && isName(source[0]) && isName(source[1]) && !Is(*source[1], "JOIN") &&
               !Is(*source[1], "NATURAL") && !Is(*source[1], "CROSS") && !Is(*source[1], "INNER") &&
               !Is(*source[1], "LEFT")) {
        table = Unquote(*source[0]);
        qualifier = source[1]->text;
    } else if (source.size() == 3 && isName(source[0]) && Is(*source[1], "AS") && isName(source[2])) {
        table = Unquote(*source[0]);
        qualifier = source[2]->text;
    } else {
        return {};
    }
    QString rewritten = sql;
    rewritten.insert(t[from].pos, QStringLiteral(", ") + qualifier + QStringLiteral(".rowid AS \"__tb_rowid\" "));
    return {table, rewritten};
}

bool IsVacuum(const QString &sql)
{
    const std::vector<Token> t = Tokenize(sql);
    return !t.empty() && Is(t[0], "VACUUM");
}

namespace {

// A typed statement rendered again with Jet's meaning of its operators. The tokens are read into a
// tree of parenthesised groups; each expression (the tokens between commas, clause keywords and
// comparisons) has its "&" joins and its "+" between terms made calls of JetConcat and JetPlus,
// which decide at run time as Jet does (a text joined, numbers added). Everything else keeps its
// text, the blanks and comments between tokens included.
class JetRenderer {
public:
    explicit JetRenderer(const QString &sql) : sql_(sql), t_(Tokenize(sql))
    {
        size_t i = 0;
        items_ = Parse(i);
    }
    QString Render() const
    {
        if (items_.empty()) return sql_;
        return sql_.left(Start(items_.front())) + Seq(items_) + sql_.mid(End(items_.back()));
    }

private:
    struct Item {
        size_t tok = 0;           // the token, or the group's "("
        bool group = false;
        size_t close = SIZE_MAX;  // the group's ")" (SIZE_MAX: never closed)
        std::vector<Item> inner;
    };

    std::vector<Item> Parse(size_t &i) const
    {
        std::vector<Item> out;
        while (i < t_.size()) {
            const Token &k = t_[i];
            if (k.kind == Token::Punct && k.text == QLatin1String(")")) return out;
            Item it;
            it.tok = i++;
            if (k.kind == Token::Punct && k.text == QLatin1String("(")) {
                it.group = true;
                it.inner = Parse(i);
                if (i < t_.size()) it.close = i++;
            }
            out.push_back(std::move(it));
        }
        return out;
    }

    int Start(const Item &it) const { return t_[it.tok].pos; }
    int End(const Item &it) const
    {
        if (!it.group) return t_[it.tok].pos + int(t_[it.tok].text.size());
        return it.close == SIZE_MAX ? int(sql_.size()) : t_[it.close].pos + 1;
    }
    QString Gap(const Item &a, const Item &b) const { return sql_.mid(End(a), Start(b) - End(a)); }
    bool IsPunct(const Item &it, const char *p) const
    {
        return !it.group && t_[it.tok].kind == Token::Punct && t_[it.tok].text == QLatin1String(p);
    }

    // What ends an expression: a comma, a comparison, a clause or logical keyword.
    bool Boundary(const Item &it) const
    {
        if (it.group) return false;
        const Token &k = t_[it.tok];
        if (k.kind == Token::Punct)
            return k.text == QLatin1String(",") || k.text == QLatin1String(";") || k.text == QLatin1String("=") ||
                   k.text == QLatin1String("<") || k.text == QLatin1String(">") || k.text == QLatin1String("!");
        if (k.kind != Token::Word) return false;
        static const QSet<QString> words = {
            QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),  QStringLiteral("SET"),
            QStringLiteral("AND"),    QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("ON"),
            QStringLiteral("AS"),     QStringLiteral("BY"),     QStringLiteral("HAVING"), QStringLiteral("GROUP"),
            QStringLiteral("ORDER"),  QStringLiteral("VALUES"), QStringLiteral("WHEN"),   QStringLiteral("THEN"),
            QStringLiteral("ELSE"),   QStringLiteral("END"),    QStringLiteral("CASE"),   QStringLiteral("LIKE"),
            QStringLiteral("IS"),     QStringLiteral("IN"),     QStringLiteral("BETWEEN"), QStringLiteral("DISTINCT"),
            QStringLiteral("UNION"),  QStringLiteral("ALL"),    QStringLiteral("JOIN"),   QStringLiteral("LEFT"),
            QStringLiteral("RIGHT"),  QStringLiteral("INNER"),  QStringLiteral("OUTER"),  QStringLiteral("INTO"),
            QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("LIMIT"),
            QStringLiteral("ASC"),    QStringLiteral("DESC"),   QStringLiteral("TOP"),    QStringLiteral("EXISTS"),
            QStringLiteral("ESCAPE"), QStringLiteral("OFFSET"), QStringLiteral("CROSS"),  QStringLiteral("EXCEPT"),
            QStringLiteral("INTERSECT"),
        };
        return words.contains(k.text.toUpper());
    }
    // Whether a "+" or "-" after this item joins two terms (else it is a sign).
    bool EndsOperand(const Item &it) const
    {
        if (it.group) return true;
        const Token &k = t_[it.tok];
        if (k.kind == Token::Punct) return k.text == QLatin1String("?");
        return !Boundary(it);
    }

    QString One(const Item &it) const
    {
        if (!it.group) {
            const Token &k = t_[it.tok];
            // Bare True and False are the stored Booleans -1 and 0 (SQLite's own are 1 and 0).
            if (Is(k, "TRUE")) return QStringLiteral("-1");
            if (Is(k, "FALSE")) return QStringLiteral("0");
            return k.text;
        }
        QString out = QStringLiteral("(");
        if (it.inner.empty()) out += sql_.mid(t_[it.tok].pos + 1, End(it) - t_[it.tok].pos - 1 - (it.close == SIZE_MAX ? 0 : 1));
        else {
            out += sql_.mid(t_[it.tok].pos + 1, Start(it.inner.front()) - t_[it.tok].pos - 1) + Seq(it.inner);
            out += sql_.mid(End(it.inner.back()), (it.close == SIZE_MAX ? int(sql_.size()) : t_[it.close].pos) - End(it.inner.back()));
        }
        return it.close == SIZE_MAX ? out : out + QLatin1Char(')');
    }
    QString Span(const std::vector<Item> &v, size_t a, size_t b) const
    {
        QString out;
        for (size_t i = a; i < b; ++i) out += (i > a ? Gap(v[i - 1], v[i]) : QString()) + One(v[i]);
        return out;
    }
    QString Seq(const std::vector<Item> &v) const
    {
        QString out;
        size_t i = 0;
        while (i < v.size()) {
            size_t j = i;
            while (j < v.size() && !Boundary(v[j])) ++j;
            if (j > i) out += (i > 0 ? Gap(v[i - 1], v[i]) : QString()) + Joins(v, i, j);
            if (j < v.size()) out += (j > 0 ? Gap(v[j - 1], v[j]) : QString()) + One(v[j]);
            i = j + 1;
        }
        return out;
    }
    // "a & b & c": Jet joins below its arithmetic, left to right.
    QString Joins(const std::vector<Item> &v, size_t a, size_t b) const
    {
        QString acc;
        size_t from = a;
        bool first = true;
        for (size_t i = a; i <= b; ++i) {
            if (i < b && !IsPunct(v[i], "&")) continue;
            const QString operand = Terms(v, from, i);
            acc = first ? operand : QStringLiteral("JetConcat(") + acc + QStringLiteral(", ") + operand + QLatin1Char(')');
            first = false;
            from = i + 1;
        }
        return acc;
    }
    // "a + b - c": the terms left to right, each "+" a JetPlus of what comes before and its term.
    QString Terms(const std::vector<Item> &v, size_t a, size_t b) const
    {
        std::vector<size_t> ops;
        for (size_t i = a + 1; i < b; ++i)
            if ((IsPunct(v[i], "+") || IsPunct(v[i], "-")) && EndsOperand(v[i - 1])) ops.push_back(i);
        const bool plus = std::any_of(ops.begin(), ops.end(), [&](size_t i) { return IsPunct(v[i], "+"); });
        if (!plus || (!ops.empty() && ops.back() + 1 >= b)) return Span(v, a, b);
        QString acc = Span(v, a, ops.front());
        for (size_t n = 0; n < ops.size(); ++n) {
            const size_t from = ops[n] + 1, to = n + 1 < ops.size() ? ops[n + 1] : b;
            const QString term = Span(v, from, to);
            acc = IsPunct(v[ops[n]], "+") ? QStringLiteral("JetPlus(") + acc + QStringLiteral(", ") + term + QLatin1Char(')')
                                          : acc + QStringLiteral(" - ") + term;
        }
        return acc;
    }

    const QString &sql_;
    std::vector<Token> t_;
    std::vector<Item> items_;
};

} // namespace

QString TypedSql(const QString &sql) { return JetRenderer(sql).Render(); }

std::vector<TableCheck> TableChecks(const QString &createSql)
{
    const std::vector<Token> t = Tokenize(createSql);
    std::vector<TableCheck> out;
    size_t i = 0;
    while (i < t.size() && !(t[i].kind == Token::Punct && t[i].text == QLatin1String("("))) ++i;
    // Each item of the definition list starts after "(" or a comma at depth 1.
    for (++i; i < t.size(); ++i) {
        if (t[i].depth != 1) continue;
        QString name;
        size_t k = i;
        if (Is(t[k], "CONSTRAINT") && k + 1 < t.size()) {
            name = Unquote(t[k + 1]);
            k += 2;
        }
        if (k < t.size() && Is(t[k], "CHECK") && k + 1 < t.size() && t[k + 1].text == QLatin1String("(")) {
            const size_t open = k + 1;
            size_t close = open + 1;
            while (close < t.size() && !(t[close].depth == 1 && t[close].text == QLatin1String(")"))) ++close;
            if (close < t.size()) {
                const int from = t[open].pos + 1;
                out.push_back({name, createSql.mid(from, t[close].pos - from).trimmed()});
            }
        }
        // On to the next item.
        while (i < t.size() && !(t[i].depth == 1 && t[i].kind == Token::Punct && t[i].text == QLatin1String(","))) {
            if (t[i].depth == 0) return out;
            ++i;
        }
    }
    return out;
}

PagedQuery PageSelect(const QString &sql)
{
    const std::vector<Token> t = Tokenize(sql);
    if (t.empty() || !Is(t[0], "SELECT")) return {};
    qsizetype end = sql.size(), order = -1;
    bool orderBinds = false;
    for (size_t i = 1; i < t.size(); ++i) {
        if (order >= 0 && t[i].kind == Token::Punct && t[i].text == QLatin1String("?")) orderBinds = true;
        if (t[i].depth != 0) continue;
        if (t[i].kind == Token::Punct && t[i].text == QLatin1String(";")) {
            end = t[i].pos;
            break;
        }
        if (Is(t[i], "LIMIT")) return {};
        if (Is(t[i], "ORDER") && i + 1 < t.size() && Is(t[i + 1], "BY")) order = t[i].pos;
    }
    // An order that binds values of its own ("matches first") stays: the count runs with the
    // query's parameters, and without them the statement would hold fewer than it is given.
    if (orderBinds) order = -1;
    const QString body = sql.left(end);
    // New lines before the additions, so a trailing "--" comment cannot swallow them.
    return {QStringLiteral("SELECT COUNT(*) FROM (") + (order < 0 ? body : sql.left(order)) + QStringLiteral("\n)"),
            body + QStringLiteral("\nLIMIT ? OFFSET ?")};
}

} // namespace tb::dao

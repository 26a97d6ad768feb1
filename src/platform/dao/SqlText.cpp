// Just enough of SQL's lexical rules to tell whether a SELECT reads exactly one table, and to
// append that table's rowid to its select list so the recordset can write back by rowid; and to
// page a SELECT for a recordset read in chunks.
#include "platform/dao/Connection.h"
#include <QSet>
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

QString TypedSql(const QString &sql)
{
    QString out = sql;
    const std::vector<Token> t = Tokenize(sql);
    // From the end, so the offsets of the tokens before stay right.
    for (auto it = t.rbegin(); it != t.rend(); ++it) {
        if (Is(*it, "TRUE")) out.replace(it->pos, it->text.size(), QStringLiteral("-1"));
        else if (Is(*it, "FALSE")) out.replace(it->pos, it->text.size(), QStringLiteral("0"));
    }
    return out;
}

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

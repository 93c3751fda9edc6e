#include "objects/ObjectTail.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Numbers.h"
#include "text/Escapes.h"
#include "text/Units.h"

namespace objects {

CString WriteObjectLine(CDiagramEntity &obj, ObjectTail tail) {
    // The header leaves room for the numbers of the tail; the texts make their own.
    std::wstring line = std::move(obj.FormatHeaderInInches().str());
    for (const TailField &f : tail) {
        line += L',';
        switch (f.format) {
        case FieldFormat::Int:
            platform::AppendInt(line, f.getInt(obj));
            break;
        case FieldFormat::Real:
            platform::AppendFixed(line, f.getReal(obj));
            break;
        case FieldFormat::Inches:
            platform::AppendFixed(line, PixelsToInches(f.getInt(obj)));
            break;
        case FieldFormat::Text:
        case FieldFormat::KeptText: {
            CString text = f.getText(obj);
            EscapeText(text);
            // As "%s" wrote it: up to a NUL (a text keeps none).
            line.append(text.c_str());
            break;
        }
        }
    }
    line += L';';
    return CString(std::move(line));
}

bool ReadObjectLine(CDiagramEntity &obj, const CString &line, ObjectTail tail) {
    std::wstring_view rest;
    if (!obj.ParseHeaderIfOwnType(line.str(), rest))
        return false;
    // The fields the table reads, as CFieldTokenizer splits the rest at ",", left in the line:
    // only the texts an object keeps are copied out of it.
    std::vector<std::wstring_view> fields;
    fields.reserve(tail.size());
    for (size_t start = 0; fields.size() < tail.size();) {
        const size_t comma = rest.find(L',', start);
        if (comma == std::wstring_view::npos) {
            fields.push_back(rest.substr(start));
            break;
        }
        fields.push_back(rest.substr(start, comma - start));
        start = comma + 1;
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        const TailField &f = tail[i];
        // A field the line does not hold reads as 0 or "" without a word: older files may
        // have fewer fields. One it holds must be what its format writes.
        const bool present = i < fields.size();
        const std::wstring_view field = present ? fields[i] : std::wstring_view();
        switch (f.format) {
        case FieldFormat::Int: {
            if (present && !platform::IsWholeNumber(field))
                obj.AddReadFault();
            if (f.setInt)
                f.setInt(obj, std::clamp(platform::ParseInt(field), f.low, f.high));
            break;
        }
        case FieldFormat::Real: {
            // Infinity and NaN read as 0.0.
            const double v = platform::ParseDouble(field).value_or(0.0);
            if (present && !platform::IsDecimalNumber(field))
                obj.AddReadFault();
            if (f.setReal)
                f.setReal(obj, v);
            break;
        }
        case FieldFormat::Inches: {
            const double v = platform::ParseDouble(field).value_or(0.0);
            if (present && !platform::IsDecimalNumber(field))
                obj.AddReadFault();
            if (f.setInt)
                f.setInt(obj, std::clamp(InchesToPixels(v), f.low, f.high));
            break;
        }
        case FieldFormat::Text:
        case FieldFormat::KeptText: {
            if (!f.setText)
                break; // read and not used
            // The text as the object shows it, cut to the longest an object keeps. Undoing
            // the escapes never makes a text longer: a kept text within the bound stays as read.
            const bool kept = f.format == FieldFormat::KeptText;
            if (kept && field.size() <= static_cast<size_t>(text::kMaxObjectText)) {
                f.setText(obj, CString(field));
                break;
            }
            bool cut = false;
            CString shown = text::UnescapedText(field, cut);
            if (cut)
                obj.AddReadFault();
            if (!kept) {
                f.setText(obj, std::move(shown));
            } else if (cut) {
                EscapeText(shown);
                f.setText(obj, std::move(shown));
            } else {
                f.setText(obj, CString(field));
            }
            break;
        }
        }
    }
    obj.SetRectFromInches();
    return true;
}

std::optional<CString> TextAnOpenWouldCut(const CDiagramEntity &obj, ObjectTail tail) {
    if (std::optional<CString> text = obj.CDiagramEntity::TextAnOpenWouldCut())
        return text;
    for (const TailField &f : tail) {
        // A field read and not used is not kept, and so not cut either.
        if ((f.format != FieldFormat::Text && f.format != FieldFormat::KeptText) || !f.setText)
            continue;
        if (std::optional<CString> cut =
                text::LongerThanAnOpenKeeps(f.getText(obj), EscapeText, UnescapeText))
            return cut;
    }
    return std::nullopt;
}

void CopySharedFields(CDiagramEntity &to, const CDiagramEntity &from, ObjectTail tail) {
    for (const TailField &f : tail) {
        if (!f.shared)
            continue;
        if (f.setInt)
            f.setInt(to, f.getInt(from));
        else if (f.setReal)
            f.setReal(to, f.getReal(from));
        else if (f.setText)
            f.setText(to, f.getText(from));
    }
}

} // namespace objects

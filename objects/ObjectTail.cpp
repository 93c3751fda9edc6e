#include "objects/ObjectTail.h"

#include <algorithm>
#include <string>

#include "platform/Numbers.h"
#include "text/Escapes.h"
#include "text/FieldTokenizer.h"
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
    CString rest = line;
    if (!obj.ParseHeaderIfOwnType(rest))
        return false;
    const CFieldTokenizer tok(rest, L",");
    for (size_t i = 0; i < tail.size(); ++i) {
        const TailField &f = tail[i];
        const int index = static_cast<int>(i);
        // A field the line does not hold reads as 0 or "" without a word: older files may
        // have fewer fields. One it holds must be what its format writes.
        const bool present = index < tok.GetCount();
        switch (f.format) {
        case FieldFormat::Int: {
            int v = 0;
            tok.GetField(index, v);
            if (present && !platform::IsWholeNumber(tok[index].str()))
                obj.AddReadFault();
            if (f.setInt)
                f.setInt(obj, std::clamp(v, f.low, f.high));
            break;
        }
        case FieldFormat::Real: {
            // Infinity and NaN read as 0.0.
            double v = 0.0;
            tok.GetField(index, v);
            if (present && !platform::IsDecimalNumber(tok[index].str()))
                obj.AddReadFault();
            if (f.setReal)
                f.setReal(obj, v);
            break;
        }
        case FieldFormat::Inches: {
            double v = 0.0;
            tok.GetField(index, v);
            if (present && !platform::IsDecimalNumber(tok[index].str()))
                obj.AddReadFault();
            if (f.setInt)
                f.setInt(obj, std::clamp(InchesToPixels(v), f.low, f.high));
            break;
        }
        case FieldFormat::Text:
        case FieldFormat::KeptText: {
            CString v;
            tok.GetField(index, v);
            if (!f.setText)
                break; // read and not used
            // The text as the object shows it, cut to the longest an object keeps. Undoing
            // the escapes never makes a text longer: a kept text within the bound stays as read.
            const bool kept = f.format == FieldFormat::KeptText;
            if (!kept || v.GetLength() > text::kMaxObjectText) {
                CString shown = kept ? v : std::move(v);
                UnescapeText(shown);
                if (text::CutLongText(shown)) {
                    obj.AddReadFault();
                    if (kept)
                        EscapeText(shown);
                    v = std::move(shown);
                } else if (!kept) {
                    v = std::move(shown);
                }
            }
            f.setText(obj, std::move(v));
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
        // As it is written and read back.
        CString text = f.getText(obj);
        EscapeText(text);
        UnescapeText(text);
        if (text.GetLength() > text::kMaxObjectText)
            return text;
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

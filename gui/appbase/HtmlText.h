#pragma once

#include <QString>

// Escapes <, >, &, " and ' so that a text from a unit, a file or an operator can never open a tag
// or close an attribute in the pages. Every such text passes through here before it enters a page.
[[nodiscard]] QString HtmlEscaped(const QString& text);

// Escapes first, then turns each line break into "<br>", for multi-line operator texts.
[[nodiscard]] QString HtmlEscapedLines(const QString& text);

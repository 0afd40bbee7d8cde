// Putting files into folders that other programs write to as well.
#pragma once

#include <QByteArray>
#include <QString>

enum class FileWrite { Written, NameTaken, Failed };

// Writes `bytes` to a temporary file beside `path`, checking every write,
// the flush to the disk and the close, and only then gives it the name.
// With `replace` it takes the place of the file under the name (or of a
// link's target) and keeps that file's permissions; without it anything
// there, a link leading nowhere included, gives NameTaken, also when another
// program takes the name while the bytes are written. A failure leaves no
// temporary file and nothing cut under the name.
FileWrite WriteWholeFile(const QByteArray& bytes, const QString& path, bool replace);

// Creates an empty file under `path`, which nobody else can then create;
// NameTaken when anything holds the name.
FileWrite ClaimFileName(const QString& path);

// Removes the file a claim left, when it is still empty: a writer that got
// nothing into it leaves no file behind.
void ReleaseFileName(const QString& path);

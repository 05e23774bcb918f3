#pragma once

#include <cstddef>
#include <string>

namespace talvo {

// Files of fixed-size records that the BBS keeps and other nodes may use at the same time:
// a record is read or written by itself, never the whole file. Failures raise RunTimeError
// (errno mapped) at the given location.

// Record recordNumber (counted from 1). A number below 1 or beyond the end of the file is
// error 63 (Bad record number); a record the file ends inside is error 62 (Input past end).
std::string ReadRecord(const std::string& path, int recordNumber, size_t recordSize, int location);

// Overwrites the bytes at the offset of an existing file in place, under a write lock on
// that range, and puts them on disk before returning. Every other byte stays.
void WriteInPlace(const std::string& path, size_t offset, const std::string& bytes, int location);

// Adds records after the last whole record of a file, which is made when missing.
void AppendRecords(const std::string& path, size_t recordSize, const std::string& records,
                   int location);

}  // namespace talvo

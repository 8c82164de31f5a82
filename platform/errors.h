// The Windows error codes the program tells apart, for code on both sides of the platform layer.
#pragma once

namespace errors {

const long kFileNotFound = 2;   // ERROR_FILE_NOT_FOUND: no such key or value
const long kPathNotFound = 3;   // ERROR_PATH_NOT_FOUND: no such folder
const long kAccessDenied = 5;   // ERROR_ACCESS_DENIED
// ERROR_INVALID_DATA: what the program reports where a value was written but reads back as
// another: no call failed, the stored bytes are not what was given.
const long kInvalidData = 13;
const long kSharingViolation = 32;  // ERROR_SHARING_VIOLATION: another holds the file open
const long kInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
const long kInvalidName = 123;  // ERROR_INVALID_NAME: a path no file or folder can have (a file's name and "\\*")
const long kAlreadyExists = 183;  // ERROR_ALREADY_EXISTS: a key of that name is there already
const long kMoreData = 234;     // ERROR_MORE_DATA: the value is larger than the buffer
const long kBadKey = 1010;  // ERROR_BADKEY: a key that is not what it must be (a link, a volatile key)
const long kKeyDeleted = 1018;  // ERROR_KEY_DELETED: a handle whose key was deleted meanwhile
const long kChildMustBeVolatile = 1021;  // ERROR_CHILD_MUST_BE_VOLATILE: a plain key below a volatile one

}  // namespace errors

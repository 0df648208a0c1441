// The built-in net's report as it must appear, in code page 866 and in UTF-8.
#pragma once

#include <string>

namespace reachtree_testing {

// The 27 lines, each ending with CR LF; 897 bytes in code page 866.
std::string ExpectedReport();
std::string ExpectedReportUtf8();

// Re-encodes the Cyrillic letters of a UTF-8 text as code page 866; other bytes stay.
std::string Cp866(const std::string& utf8);

}  // namespace reachtree_testing

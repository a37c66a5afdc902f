#pragma once

// The web and e-mail addresses the program shows and opens. They live here only, so that the
// link labels, the help text and anything else that names them stay in step.

namespace kormalt::app::links {

// The spawn-menu author's personal page (Label3, help text).
inline constexpr const char* kAuthorPage = "https://vumol.example.net/";
// The community group page (Label2, help text).
inline constexpr const char* kCommunityPage = "https://vostrel.example.net/group";
// The download page on a modding portal (Label4).
inline constexpr const char* kPortalPage = "https://mods.example.net/kormalt";
// Where players send reports of errors in the text and of crashes (help text).
inline constexpr const char* kReportMail = "kormalt-reports@example.net";

} // namespace kormalt::app::links

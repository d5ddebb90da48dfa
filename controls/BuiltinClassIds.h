/*
 * Provides the class ids as constant character arrays, so that code needing a particular control
 * kind need not repeat the text. Users turn them into a QString or Guid before comparing or
 * creating. A project refers to a control by this text, so an altered id would no longer match
 * projects that already contain it.
 */
#pragma once

// Class identifiers of the built-in page-object controls, in their registry
// text form. Older projects may name a kind by one of its extra identifiers
// (the audio control's second one, the combo box's older two); those create
// the same control.
namespace BuiltinClassIds {
inline constexpr const char Audio[] = "{5A6B0001-6D72-11D0-B1A4-00A0C9E6F100}";
// An alternative id is a different text from the main one, so a comparison with Audio alone does
// not recognise a control named by Audio2.
inline constexpr const char Audio2[] = "{5A6B0002-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Browser[] = "{5A6B0003-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Cgi[] = "{5A6B0004-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char CheckBox[] = "{5A6B0005-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char ComboBox[] = "{5A6B0006-6D72-11D0-B1A4-00A0C9E6F100}";
// The same holds for the combo box, where three ids have to be considered.
inline constexpr const char ComboBox2[] = "{5A6B0007-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char ComboBox3[] = "{5A6B0008-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Graphic[] = "{5A6B0009-6D72-11D0-B1A4-00A0C9E6F100}";
// The first group counts in hexadecimal, so 0009 is followed by 000A, and 000F by 0010. A new
// entry needs a number not yet used.
inline constexpr const char HotSpot[] = "{5A6B000A-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char ListBox[] = "{5A6B000B-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Movie[] = "{5A6B000C-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char PictBtn[] = "{5A6B000D-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char PushBtn[] = "{5A6B000E-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char RadioBtn[] = "{5A6B000F-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Text[] = "{5A6B0010-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char BitText[] = "{5A6B0011-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Timer[] = "{5A6B0012-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Java[] = "{5A6B0013-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char ImageStrip[] = "{5A6B0014-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Data[] = "{5A6B0015-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Mail[] = "{5A6B0016-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Ftp[] = "{5A6B0017-6D72-11D0-B1A4-00A0C9E6F100}";
inline constexpr const char Animator[] = "{5A6B0018-6D72-11D0-B1A4-00A0C9E6F100}";
}

// Records to and from bytes and text. What a function returns as a pointer is the caller's to free, and is null when
// memory runs out. A value that does not fit its record gives kError.
#pragma once

#include <cstdint>

#include "linux/crypto/bignum.h"

namespace ostrivan::crypto {

// Octet strings, most significant byte first. PLTX_I2OSP ignores the sign and cuts a long value to its low bytes;
// PLTX_BN2OS refuses a negative or a long value.
int PLTX_OS2BN(const uint8_t* octets, uint32_t length, PLTX_BN* r);
int PLTX_I2OSP(const PLTX_BN* a, uint32_t length, uint8_t* octets);
int PLTX_BN2OS(const PLTX_BN* a, uint32_t length, uint8_t* octets);

// The words as they lie in memory. PLTX_BN2BIN adds a zero byte that the length does not count.
int PLTX_BIN2BN(PLTX_BN* r, const uint8_t* bytes, uint32_t length);
uint8_t* PLTX_BN2BIN(uint32_t* length, const PLTX_BN* a);

// Hexadecimal digits without a prefix. A leading '-' makes a record negative.
int PLTX_HEX2BN(const char* text, PLTX_BN* r);
uint8_t* PLTX_HEXSTR2OS(uint32_t* length, const char* text);

// The digits of the magnitude. Zero is the empty text in binary and "0" in base 4.
char* PLTX_BN2STRBIN(uint32_t* length, const PLTX_BN* a);
char* PLTX_BN2STRFOUR(uint32_t* length, const PLTX_BN* a);

// Writes the digits of a positive value in a base from 2 to 10, LEAST significant first.
int itochar(int value, char* text, int base);

// Prints the label, the length and the words on standard output.
void PLTX_PrintBN(const char* label, const PLTX_BN* a);

}  // namespace ostrivan::crypto

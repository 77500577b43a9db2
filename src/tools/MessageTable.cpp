// The logger's message texts by number, as the logger firmware numbers
// them: 8-bit Windows-1252 text (0x96 is an en dash). Leading and trailing
// blanks belong to the texts.
#include "MessageBuffer.h"

#include "Windows1252.h"

#include <iterator>

namespace {
// The position in the array is the message number; the numbers at the line ends are only comments
// and have no effect on the lookup. Inserting or removing a line in the middle therefore shifts
// every later message to a wrong number, so a text must be changed in place and a new one added at
// the end. A hex escape takes in all hex digits that follow it: the blank after each \x96 ends the
// escape, while a letter from A to F or a digit directly behind it would be read as part of the
// number.
constexpr const char* kMessages[] = {
    "General", // 0
    "Receive ", // 1
    "Transmit ", // 2
    "Status ", // 3
    "Shutting modem down ", // 4
    "Modem tasks done for now ", // 5
    "  Power on cell modem", // 6
    " Cell modem comms failed", // 7
    " Comms up with cell modem", // 8
    " SIM pin correct", // 9
    " Cell modem serial number ", // 10
    " SIM serial number ", // 11
    " Cell modem make ", // 12
    " Cell modem model ", // 13
    " Cell modem software version ", // 14
    "APN Setting ", // 15
    " Cell modem signal strength ", // 16
    " SMS received from", // 17
    " Cannot connect to the Internet", // 18
    " Connected to the Internet", // 19
    " Already connected to the Internet", // 20
    " Setting up Torvesk channel ", // 21
    " Setting up Torvesk channels failed", // 22
    " Connecting to Torvesk listen only channel ", // 23
    " Connecting to Torvesk channel ", // 24
    " < Receiving a data packet from Torvesk", // 25
    " Nothing to do disconnect", // 26
    "  > Sending a data packet to Torvesk", // 27
    " Init Torvesk, Entering Data Mode:", // 28
    "De-Init Torvesk Protocol", // 29
    "Unknown State,Shutting Serial modem down", // 30
    "  Power on Serial modem", // 31
    " Setting up Serial modem I/O direction", // 32
    " Turn on RS232 driver", // 33
    "Serial modem tasks done for now", // 34
    " Setting up FIFO", // 35
    "Scheduler power on", // 36
    "Scheduler forced off", // 37
    "Scheduler shutdown", // 38
    "Scheduler init", // 39
    "Scheduler power on - RQ", // 40
    "Scheduler Alarm on", // 41
    "Scheduler Changed to on mode", // 42
    "Scheduler Changed to off mode", // 43
    "Scheduler connect abort", // 44
    "Scheduler module off", // 45
    "Scheduler data timeout", // 46
    "Scheduler disconnecting", // 47
    "Scheduler disconnecting timeout", // 48
    "Scheduler done", // 49
    "Sensor Logging Duration VS", // 50
    "Error", // 51
    "Concurrent off ", // 52
    "Assigned Dynamic Sensor ", // 53
    "SDI12.c: ERRROR - I2C Send ", // 54
    "Cold/Warm Start - Freed I2cBuffers For SDI-12", // 55
    "Received Service Request: SID ", // 56
    "Meas Wait frame", // 57
    "Meas Wait timout", // 58
    "sdi12_MeasFetch", // 59
    "Error-SDI12->TimeoutOccured:sdi12_GetAttn", // 60
    "Error-SDI12->TimeoutOccured:sdi12_seekRx", // 61
    "Assigning ", // 62
    "Assigned ", // 63
    "identTx ", // 64
    "Error-SDI12->TimeoutOccured:sdi12_identRx", // 65
    "ConCurLoop ", // 66
    "goto MeasStart", // 67
    "Error-SDI12->Non Standard Sensor:Received service request from CC sensor", // 68
    "ConCurWait ", // 69
    "MeasL ", // 70
    "Err ATT return to ", // 71
    "Get ATT return to ", // 72
    "Error-SDI12->TimeoutOccured:sdi12_GetData", // 73
    "moving to [0]", // 74
    "Incomplete Buffer...waiting for second part of buffer.", // 75
    "Error-SDI12->Neither Buf[s] have a Lf", // 76
    "Complete Buffer:second part received and processed.(1)", // 77
    "Complete Buffer:second part received and processed.(2)", // 78
    "Config init...", // 79
    " ...Config init done", // 80
    "Sensor init...", // 81
    " ...Sensor init done", // 82
    "Logging init...", // 83
    " ...Logging init done", // 84
    "Schedule init...", // 85
    " ...Schedule init done", // 86
    "Service Log init...", // 87
    " ...Service Log init done", // 88
    "Totalizer Log init...", // 89
    " ...Totalizer Log init done", // 90
    "Debug init...", // 91
    " ...Debug init done", // 92
    "Test Framework init...", // 93
    " ...Test Framework init done", // 94
    "DBx init...", // 95
    " ...DBx init done", // 96
    "1 DBA: Cellular Board Detected", // 97
    "1 DBA: Serial Board Detected", // 98
    "1 DBA: No Board Detected", // 99
    "1 DBA: Unknown Board Detected", // 100
    "2 DBB: Cellular Board Detected", // 101
    "1 DBB: Cellular Board Detected", // 102
    "2 DBB: Serial Board Detected", // 103
    "1 DBB: Serial Board Detected", // 104
    "2 DBB: No Board Detected", // 105
    "1 DBB: No Board Detected", // 106
    "2 DBA: Unknown Board Detected", // 107
    "1 DBB: Unknown Board Detected", // 108
    "1 DBA: Cellular Board Init", // 109
    "1 DBA: Serial Board Init", // 110
    "1 DBB: Cellular Board Init", // 111
    "1 DBB: Serial Board Init", // 112
    "1 DBx: Unknown Board Init", // 113
    "2 DBB: Cellular Board Init", // 114
    "2 DBB: Serial Board Init", // 115
    "2 DBx: Unknown Board Not Init", // 116
    "FTP Close", // 117
    "Creating FTP File", // 118
    "FTP Open", // 119
    "Changing FTP directory", // 120
    "Appending data to FTP file", // 121
    "SIM not inserted/detected", // 122
    "SIM PIN required but no PIN configured", // 123
    "Entering SIM Pin", // 124
    "Requesting SIM Pin Status", // 125
    "Requesting SIM Pin Status Failed", // 126
    "Scheduler idle", // 127
    "+ Command Mode Entered", // 128
    "- Command Mode Exit", // 129
    "* Ready For Commands: *", // 130
    "State: sdi12_coldStart:0", // 131
    "State: sdi12_warmStart:1", // 132
    "State: sdi12_seekStart:2", // 133
    "State: sdi12_seekTx:3", // 134
    "State: sdi12_seekRx:4", // 135
    "State: sdi12_identStart:5", // 136
    "State: sdi12_identTx:6", // 137
    "State: sdi12_identRx:7", // 138
    "State: sdi12_ConCurStart:8", // 139
    "State: sdi12_ConCurBreak:9", // 140
    "State: sdi12_ConCurLoop:10", // 141
    "State: sdi12_ConCurWait:11", // 142
    "State: sdi12_MeasStart:12", // 143
    "State: sdi12_MeasLoop:13", // 144
    "State: sdi12_MeasWait:14", // 145
    "State: sdi12_MeasFetch:15", // 146
    "State: sdi12_LoopWait:16", // 147
    "State: sdi12_Wait:17", // 148
    "State: sdi12_WaitForRx:18", // 149
    "State: sdi12_GetAttn:19", // 150
    "State: sdi12_GetData:20", // 151
    "State: sdi12_Done:21", // 152
    "State: sdi12_sleep_off_confirmed:22", // 153
    "State: sdi12_sleep_off_request:23", // 154
    "... Command Mode Inactive", // 155
    "SDI12 Discovery Initiated by user", // 156
    " Setting up TCP primary channel", // 157
    " Setting up TCP secondary channel", // 158
    " Setting up SNTP channel", // 159
    " Setting up HTTP channel", // 160
    " Setting up FTP Data Channel 1", // 161
    " Setting up FTP Data Channel 2", // 162
    " Send data to primary base", // 163
    " Send data to secondary base", // 164
    " Send data to SNTP channel", // 165
    " Send data to HTTP channel", // 166
    " Send data to FTP Data Channel 1", // 167
    " Send data to FTP Data Channel 2", // 168
    " Received data from primary base", // 169
    " Received data from secondary base", // 170
    " Received data from network time server", // 171
    " Received HTTP data", // 172
    " Received data from FTP Data Channel 1", // 173
    " Received data from FTP Data Channel 2", // 174
    " Connecting to TCP primary base", // 175
    " Connecting to TCP secondary base", // 176
    " Connecting to SNTP server", // 177
    " Connecting to HTTP server", // 178
    " Connecting to FTP Data Channel 1", // 179
    " Connecting to FTP Data Channel 2", // 180
    " Connecting to listen only TCP primary channel", // 181
    " Connecting to listen only TCP secondary channel", // 182
    " Connecting to listen only SNTP channel", // 183
    " Connecting to listen only HTTP channel", // 184
    " SIM PIN entry failure", // 185
    " Channel already open", // 186
    " Channel connect failure - incorrect IP or Port?", // 187
    "SDI-12 feature not enabled", // 188
    "SDI-12 disabled due to low input voltage", // 189
    " Registration status changed to not registered, not currently searching for a new operator to register to", // 190
    " Registration status changed to registered on home network", // 191
    " Registration status changed to not registered, currently searching for a new operator to register to", // 192
    " Registration status changed to registration denied", // 193
    " Registration status changed to unknown", // 194
    " Registration status changed to registered and roaming", // 195
    " Registration status changed to registered on home network (SMS only)", // 196
    " Registration status changed to registered and roaming (SMS only)", // 197
    " Registration status changed to attached for emergency bearer services only", // 198
    " Registration status changed to registered on home network (CSFB not preferred)", // 199
    " Registration status changed to registered and roaming (CSFB not preferred)", // 200
    " SMS: Data request received", // 201
    " SMS: Alarm comms interval changed", // 202
    " SMS: Comms interval changed", // 203
    " SMS: Take picture received - Camera not attached - no action taken", // 204
    " SMS: Process SDI-12 command requested - no action taken", // 205
    " SMS: Go on-line received, starting connection...", // 206
    " SMS: Wifi command processed", // 207
    " SMS: Wifi off - DEPRECATED", // 208
    " SMS: Unknown command, ignoring", // 209
    " SMS: Reply queued", // 210
    "      to specific address:", // 211
    "      to specific port:", // 212
    "      to specific APN:", // 213
    " SMS: Sending to ", // 214
    " SMS: Message sent", // 215
    " SMS: Message send failure", // 216
    " Access Technology Used: GSM (2G)", // 217
    " Access Technology Used: GSM Compact (2G)", // 218
    " Access Technology Used: UTRAN (3G)", // 219
    " Access Technology Used: GSM with EGPRS (2.5G)", // 220
    " Access Technology Used: UTRAN with HSDPA (3.5G)", // 221
    " Access Technology Used: UTRAN with HSUPA (3.5G)", // 222
    " Access Technology Used: UTRAN with HSDPA & HSUPA (3.5G)", // 223
    " Access Technology Used: E-UTRAN (4G)", // 224
    " Access Technology Used: CAT-M1 (4G)", // 225
    " Access Technology Used: CAT-NBIoT (4G)", // 226
    " Connection to TCP primary base closed", // 227
    " Connection to TCP secondary base closed", // 228
    " Connection to SNTP server closed", // 229
    " Connection to HTTP server closed", // 230
    " Connection to FTP Data Channel 1 closed", // 231
    " Connection to FTP Data Channel 2 closed", // 232
    "Acknowledge request sent to address ", // 233
    "Received acknowledge from address", // 234
    "Identification request sent to sensor at address", // 235
    "Identified sensor at address", // 236
    "Start a Concurrent Measurement for sensor at address", // 237
    "Start a Measurement for sensor at address", // 238
    "Sensor at address", // 239
    "Request Data for sensor at address", // 240
    "Received Data for sensor at address", // 241
    "Measurement(s) are ready according to sensor at address", // 242
    "Measurement(s) should be ready for sensor at address", // 243
    "Set DTR", // 244
    "Set RTS", // 245
    "Read CTS", // 246
    "Clear RTS", // 247
    "Clear DTR", // 248
    "Modbus Init Settings=", // 249
    "RETRY - Can't communicate with ", // 250
    "FAILURE (Please check connection to the device or Slave Address is set correct) - Can't communicate with ", // 251
    "FAILURE - Invalid address (address may not be 0) for ", // 252
    "Request not addressed for logger.", // 253
    "WARNING - Address specified is read only.", // 254
    "FAILED to allocate the Modbus mapping.", // 255
    "FAILURE - Receive Error Occurred.", // 256
    "MODBUS feature not enabled", // 257
    "ESM Init Settings=", // 258
    "SSI feature not enabled", // 259
    "CRC Failed: ", // 260
    "DIO feature not enabled", // 261
    "Maximum Sensors Exceeded", // 262
    "Maximum Alarms Exceeded", // 263
    "ERROR - Start time may not exceed interval time, falling back to interval.", // 264
    "Device responded with Slave ID.", // 265
    "SUCCESS - Device take measurement request.", // 266
    "Modbus Inactive - Inactivity timeout expired.", // 267
    "HTTP SEND ERROR - http responce code:", // 268
    "Cellmodem could not receive data to send.", // 269
    "Cellmodem not responding to received data to send.", // 270
    "SDI-12 measurement response is too long!", // 271
    "SDI-12 measurement specifies there will be no measurements!", // 272
    "1 DBA: Ethernet Board Detected", // 273
    "1 DBB: Ethernet Board Detected", // 274
    "2 DBB: Ethernet Board Detected", // 275
    "1 DBA: Ethernet Board Init", // 276
    "1 DBB: Ethernet Board Init", // 277
    "2 DBB: Ethernet Board Init", // 278
    "Unknown State,Shutting Ethernet modem down", // 279
    "Power up Ethernet modem", // 280
    "Setting uo Ethernet modem I/O direction", // 281
    "Turn on Ethernet modem", // 282
    "Ethernet modem comms failed", // 283
    "Enter Serial Command Mode", // 284
    "FAILED - Could not enter Serial Command Mode", // 285
    "FAILED - Already in Multiple Channel Serial Command Mode", // 286
    "SUCCESS - Set Ethernet Modem to Multiple Channel Serial Command Mode", // 287
    "SUCCESS - Set MCSC Channel 1 Mode", // 288
    "FAILED - Set MCSC Channel 1 Mode", // 289
    "SUCCESS - Set MCSC Channel 2 Mode", // 290
    "FAILED - Set MCSC Channel 2 Mode", // 291
    "SUCCESS - Set MCSC Channel 1 Role", // 292
    "FAILED - Set MCSC Channel 1 Role", // 293
    "SUCCESS - Set MCSC Channel 2 Role", // 294
    "FAILED - Set MCSC Channel 2 Role", // 295
    "SUCCESS - Set MCSC Channel 1 Credentials", // 296
    "FAILED - Set MCSC Channel 1 Credentials", // 297
    "SUCCESS - Set MCSC Channel 2 Credentials", // 298
    "FAILED - Set MCSC Channel 2 Credentials", // 299
    "SUCCESS - Set MCSC Channel 1 Client Control", // 300
    "FAILED - Set MCSC Channel 1 Client Control", // 301
    "SUCCESS - Set MCSC Channel 2 Client Control", // 302
    "FAILED - Set MCSC Channel 2 Client Control", // 303
    "SUCCESS - Set MCSC Channel 1 Connection Response Enable", // 304
    "FAILED - Set MCSC Channel 1 Connection Response Enable", // 305
    "SUCCESS - Set MCSC Channel 2 Connection Response Enable", // 306
    "FAILED - Set MCSC Channel 2 Connection Response Enable", // 307
    "Moxa IP address is: ", // 308
    "Setup Ethernet module to get IP via DHCP", // 309
    "Setup Ethernet module to get IP via DHCP or BOOTP Server", // 310
    "Setup Ethernet module to get IP via BOOTP Server", // 311
    "Setup Ethernet module to get IP via AUTO IP (169.254/16 network)", // 312
    "Setup Ethernet module with a static IP address", // 313
    "SUCCESS - Setup IP Configuration", // 314
    "FAILED - To setup IP Configuration", // 315
    "Save and Restart", // 316
    "FAILED - To Save and Restart", // 317
    "Moxa MAC address is: ", // 318
    "Set Force Transmit Timeout MCSC Channel 1", // 319
    "FAILED - To set Force Transmit Timeout MCSC Channel 1", // 320
    "Set Force Transmit Timeout MCSC Channel 2", // 321
    "FAILED - To set Force Transmit Timeout MCSC Channel 2", // 322
    "Moxa IP address set to: ", // 323
    "FAILED - To set Moxa IP address to: ", // 324
    "Moxa Netmask address set to: ", // 325
    "FAILED - To set Moxa Netmask address to: ", // 326
    "Moxa Gateway address set to: ", // 327
    "FAILED - To set Moxa Gateway address to: ", // 328
    "Unlocked \x96 ISU is not locked and is permitted to perform SBD sessions.", // 329
    "ERROR:Locked \x96 ISU is locked and unable to perform SBD sessions. Please contact Torvesk Solutions to unlock the ISU.", // 330
    "ERROR:Permanently locked \x96 ISU is locked and unable to perform SBD sessions. It cannot be unlocked and must be returned to Torvesk Solutions.", // 331
    "ERROR:Antenna fault detected \x96 Please check if antenna is correctly attached. (Stopping further comms. to protect transmitter)", // 332
    "ERROR:Not Registered \x96 Cannot get signal strength.", // 333
    "1 DBA: Iridium Board Detected", // 334
    "1 DBB: Iridium Board Detected", // 335
    "2 DBB: Iridium Board Detected", // 336
    "1 DBA: Iridium Board Init", // 337
    "1 DBB: Iridium Board Init", // 338
    "2 DBB: Iridium Board Init", // 339
    "SBD message successfully written to the ISU.", // 340
    "SBD message write timeout.", // 341
    "SBD message checksum sent from DTE does not match the checksum calculated at the ISU.", // 342
    "SBD message size is not correct. Have to be between 1 - 340 bytes for the 9602, 9602-SB, and 9603.", // 343
    " Power on Iridium modem", // 344
    " Comms up with Iridium modem", // 345
    " Iridium modem comms failed", // 346
    " Echo turned off", // 347
    " Failed to turn off echo", // 348
    " Modem Serial Number (IMEI):", // 349
    " Modem Make ", // 350
    " Modem Model ", // 351
    " Modem software version ", // 352
    " Set indicator event reporting failed", // 353
    " Set indicator event reporting success", // 354
    " Enable receive ring notifications failed", // 355
    " Enable receive ring notifications success", // 356
    " Enable automatic registration failed", // 357
    " Enable automatic registration success", // 358
    " Modem signal strength ", // 359
    " Modem ready, waiting for connection event/schedule", // 360
    " Modem Connecting...", // 361
    " Iridium Data Protocol Selected.", // 362
    " Iridium Data Protocol Initialized.", // 363
    " Wait for next SBD session...", // 364
    " Get next protocol", // 365
    " Build a transmit packet", // 366
    " Build a transmit packet failed", // 367
    " Send transmit data to ISU buffer", // 368
    " Send transmit data to ISU buffer request", // 369
    " Initiate a SBD session...", // 370
    " Send transmit data to ISU buffer failed", // 371
    " Send transmit data to ISU buffer request failed", // 372
    " Failed to initiate a SBD session", // 373
    " There is a received message in the queue of the ISU", // 374
    " SBD session done", // 375
    " Successfully send data to the satellite", // 376
    " Sending data to the satellite failed!", // 377
    " Satellite not responding!", // 378
    " Satellite is busy, try again later.", // 379
    " Read data from ISU buffer failed", // 380
    " Read data from ISU buffer request", // 381
    " Successfully Read data from ISU buffer", // 382
    " Disconnecting Modem", // 383
    " Modem disconnect failed", // 384
    " De-init Modem", // 385
    " Powering off modem", // 386
    " Powering off Comms Module", // 387
    " Iridium modem tasks done", // 388
    " Turning radio on failed!", // 389
    " Radio turned on successfully", // 390
    " Flowcontrol off failed!", // 391
    " Flowcontrol turned off successfully", // 392
    " Turning radio off failed!", // 393
    " Radio turned off successfully", // 394
    " Enable Auto Registration failed!", // 395
    " Enable Auto Registration Success", // 396
    " Clearing transmit buffer", // 397
    " Clearing transmit buffer failed!", // 398
    " Cleared transmit buffer", // 399
    " Clearing receive buffer", // 400
    " Clearing receive buffer failed!", // 401
    " Cleared receive buffer", // 402
    " Turn wifi on", // 403
    " Turn wifi off", // 404
    "MQTT - Open socket (broker: ", // 405
    "MQTT - Error while opening socket", // 406
    "MQTT - Connect user", // 407
    "MQTT - Error while connecting user", // 408
    "MQTT - Wrong user credentials - cannot connect", // 409
    "MQTT - Send data to topic: ", // 410
    "MQTT - Error while senden data", // 411
    "MQTT - Error while closing socket", // 412
    "Retry after connection failure", // 413
    "3 retries failed - wait for next scheduled transmission", // 414
    "primary channel closed by server", // 415
    "secondary channel closed by server", // 416
    "FTP 1 Server shutdown", // 417
    "FTP 1 Data Error", // 418
    "FTP 1 Unexpected reply", // 419
    "FTP 1 Wrong username or password", // 420
    "FTP 1 Open channel timeout", // 421
    "FTP 1 communication timeout", // 422
    "FTP 2 Server shutdown", // 423
    "FTP 2 Data Error", // 424
    "FTP 2 Unexpected reply", // 425
    "FTP 2 Wrong username or password", // 426
    "FTP 2 Open channel timeout", // 427
    "FTP 2 communication timeout", // 428
    "Can't read SMS", // 429
    "Timeout - No response from modem", // 430
    "Can't set SIM pin", // 431
    "No registration possible - Power down", // 432
    "CME11 - SIM Pin required", // 433
    "CME12 - SIM Puk required", // 434
    "CME13 - SIM Failure", // 435
    "CME14 - SIM Busy", // 436
    "CME15 - SIM Wrong", // 437
    "CME554 - Stack already active", // 438
    "CME555 - Activation failed", // 439
    "CME556 - Context not opened", // 440
    "CME615 - FTP not connected", // 441
    "CME616 - FTP not disconnected", // 442
    "CME621 - FTP read data closed", // 443
    "CME625 - FTP host not found", // 444
    "CME626 - FTP Accept failure", // 445
    "CME627 - FTP Listen failure", // 446
    "CME628 - FTP Bind failure", // 447
    "CME629 - FTP File create failure", // 448
    "CME631 - FTP File put failure", // 449
    "CME632 - FTP File not found", // 450
    "CME633 - FTP Time out", // 451
    "CME634 - FTP Login incorrect", // 452
    "CME635 - FTP Close error", // 453
    "CME636 - FTP Server not ready", // 454
    "CME641 - FTP User already logged in", // 455
    "CME644 - FTP Unknown error", // 456
};
// The array takes its size from its entries, and this check ties that size to kMessageCount, the
// bound MessageText relies on. A missing comma is caught as well: the compiler joins two
// neighbouring string literals into one, which leaves 456 entries instead of 457. With the size
// written into the array declaration, missing entries would silently become null pointers instead.
// Two swapped texts keep the count and pass unnoticed, so the order has to be checked by hand.
// When a message is added, kMessageCount in the header must grow with it.
static_assert(std::size(kMessages) == kMessageCount);
} // namespace

// Looks the number up directly by index and builds a new string on each call, so the result does
// not depend on the table afterwards. Numbers come from two bytes of a message block and can thus
// be anything from 0 to 65535, far more than the table holds. For example, the bytes 01 C8 give
// 456 and the last text, "CME644 - FTP Unknown error", while 01 C9 gives 457 and "UNKNOWN".
// MessageLine puts the result in front of the entry's own text.
QString MessageText(int number)
{
    // Both ends are checked before the array is touched, because an index outside it would read
    // memory that is not part of the table. The decoder cannot produce a negative number, but the
    // parameter is a signed int and other callers may pass one. kMessageCount itself is already
    // out of range, as the last valid index is one less.
    if (number < 0 || number >= kMessageCount)
        return QStringLiteral("UNKNOWN");
    // The table holds 8-bit text, so it is decoded here with the same function that
    // DecodeMessageBlock uses for an entry's own text, and both halves of a shown line follow one
    // character set. Reading it as UTF-8 would break the texts from 329 to 333, where a lone byte
    // 0x96 is not valid UTF-8 and the dash would be lost. QByteArray measures the literal up to
    // its terminating zero, so a text with a zero byte inside would be cut short there.
    return FromWindows1252(QByteArray(kMessages[number]));
}

/* Ribbonet: label printer command library.
 *
 * Plain C exports that turn function calls into lines of the label printer's command
 * language and send them over a serial port (RB_*) or over USB (RB_USB_*). The library
 * holds one serial port and one USB device per process; callers make one call at a time.
 *
 * Results: 0 for success, a negative transport code or a positive argument-check code
 * otherwise (see the RB_ERR_* values below); RB_GP_DirectGraphicPrintFileNew always
 * returns 1. Text arguments are 8-bit bytes taken by the length that follows them;
 * they need no terminating zero.
 */
#ifndef TABRINO_RIBBONET_H
#define TABRINO_RIBBONET_H

#ifdef __cplusplus
extern "C" {
#endif

/* Transport codes. After RB_ERR_TRANSPORT, errno says what it was: ETIMEDOUT when the
 * printer took no data for five seconds (it held the serial line or stopped moving it,
 * or never took a USB write), ENODEV when the printer is no longer connected (the serial
 * line hung up, the USB device gone), else EIO. */
#define RB_ERR_TRANSPORT (-1)      /* a write or read failed, was short or timed out */
#define RB_ERR_PORT_OPEN (-11)     /* the COM port could not be opened (or no such port number) */
#define RB_ERR_NOT_OPEN (-12)      /* the serial port is not open, nothing to write, or bad caller data */
#define RB_ERR_LINE_FAULT (-15)    /* the printer's DSR line is low */
#define RB_ERR_ALREADY_OPEN (-16)  /* RB_SerialOpenOption while the port is open */
#define RB_ERR_NO_REPLY (-19)      /* no reply within 1000 ms, or an empty reply */
#define RB_ERR_READ (-20)          /* reading a reply failed */
#define RB_ERR_LINE_SETTINGS (-21) /* the port's line settings could not be set */
#define RB_ERR_USB_NOT_OPEN (-23)  /* the USB device is not open */

/* The largest BMP file a graphic command takes, and the code for a file past it. */
#define RB_BMP_MAX_BYTES 40960
#define RB_ERR_BMP_TOO_LARGE 162

/* What the print and paper commands take, and their codes past it: RB_P_Print prints 1 to
 * RB_P_MAX_COPIES labels; RB_Q_PaperLength takes a paper at most RB_Q_MAX_WIDTH_MM wide and
 * shorter than RB_Q_HEIGHT_LIMIT_MM. */
#define RB_P_MAX_COPIES 99
#define RB_ERR_COPIES 126
#define RB_Q_MAX_WIDTH_MM 80
#define RB_Q_HEIGHT_LIMIT_MM 107
#define RB_ERR_PAPER_WIDTH 164
#define RB_ERR_PAPER_HEIGHT 165

/* The reply buffers of RB_USB_PrinterStatus and RB_USB_DirectCommandAndResp must hold
 * this many bytes; the reply is copied with a terminating zero. */
#define RB_USB_REPLY_SIZE 1024

/* Serial port. */
int RB_SerialOpen(int port, int baudRate);
int RB_SerialOpenOption(int port, int baudRate, char parity, int dataBits, int stopBits);
int RB_SerialClose(void);
int RB_PrinterStatus(unsigned char *status);
char RB_PrinterLastError(void);

/* Serial commands. */
int RB_A_ASCIIText(int x, int y, int rotation, int font, int hMag, int vMag, char image, const char *data,
                   int dataLen);
int RB_A_ASCIIText_Option(int x, int y, int rotation, int font, int hMag, int vMag, char image,
                          const char *data, int dataLen, const char *extra, int extraLen);
int RB_B_BarCode(int x, int y, int rotation, int type, int narrow, int wide, int height, char humanReadable,
                 const char *data, int dataLen);
int RB_B_BarCode_Option(int x, int y, int rotation, int type, int narrow, int wide, int height,
                        char humanReadable, const char *data, int dataLen, const char *extra, int extraLen);
int RB_C_Counter(int counter, const char *data, int dataLen);
int RB_D_Density(int density);
int RB_DirectCommand(const char *data, int dataLen);
int RB_V_SettingVariable(const char *data, int dataLen); /* the same function as RB_DirectCommand */
int RB_DirectCommandAndResp(const char *data, int dataLen, unsigned char *reply);
int RB_FE_EndFormStore(void);
int RB_FI_PrintFormInformation(int form);
int RB_FK_DeleteFormData(int form);
int RB_FP_PrintFormData(int form);
int RB_FR_RetrieveForm(int form);
int RB_FS_StoreFormData(int form, const char *name, int nameLen);
int RB_GG_PrintGraphics(int graphic, int x, int y);
int RB_GI_PrintGraphicsInformatoin(int graphic);
int RB_GK_DeleteGraphics(int graphic);
int RB_GP_DirectGraphicPrint(int x, int y, int bytesPerRow, int rows, const char *data, int dataLen);
int RB_GP_DirectGraphicPrintConvertBitmap(int x, int y, const char *file, int fileLen);
int RB_GP_DirectGraphicPrintFile(int x, int y, const char *file, int fileLen);
int RB_GP_DirectGraphicPrintFileNew(const char *file, int fileLen);
int RB_GS_StoreGraphics(int graphic, int size, const char *name, int nameLen, const char *data);
int RB_GS_StoreGraphicsFile(int graphic, const char *name, int nameLen, const char *file, int fileLen);
int RB_JD_DisableLabelForm(void);
int RB_JE_EnableLabelForm(void);
int RB_K_BalanceWeigth(int weightLen);
int RB_LB_BoxDraw(int xs, int ys, int xe, int ye, int thickness);
int RB_LD_LineDrawBlack(int xs, int ys, int xe, int ye);
int RB_LT_LineDrawDiagonal(int xs, int ys, int xe, int ye, int thickness);
int RB_P_Print(int count);
int RB_Q_PaperLength(int widthMm, int heightMm);
int RB_ResetPrinter(void);
int RB_S_SelectSpeed(int speed);
int RB_SerialPortSetup(int baudRate, char parity, int dataBits, int stopBits);
int RB_TD_DateRecall(void);
int RB_TD_DateRecall_Option(int mode, const short *first, const short *second, const short *third,
                            char delimiter);
int RB_TS_SetRealTimeClock(int month, int day, int year, int hour, int minutes, int seconds);
int RB_TT_TimeRecall(void);
int RB_TT_TimeRecall_Option(char hours, char minutes, char seconds, char plus, char delimiter);
int RB_V_DefineVariable(int variable, int printChars);
int RB_X_BoxDraw(int xs, int ys, int xe, int ye, int thickness);
int RB_Z_PrintDirection(char direction);

/* USB device. */
int RB_USB_Open(void);
int RB_USB_Close(void);
int RB_USB_PrinterStatus(char *reply);

/* USB commands: the same lines as their serial twins. */
int RB_USB_A_ASCIIText(int x, int y, int rotation, int font, int hMag, int vMag, char image, const char *data,
                       int dataLen);
int RB_USB_A_ASCIIText_Option(int x, int y, int rotation, int font, int hMag, int vMag, char image,
                              const char *data, int dataLen, const char *extra, int extraLen);
int RB_USB_B_BarCode(int x, int y, int rotation, int type, int narrow, int wide, int height,
                     char humanReadable, const char *data, int dataLen);
int RB_USB_B_BarCode_Option(int x, int y, int rotation, int type, int narrow, int wide, int height,
                            char humanReadable, const char *data, int dataLen, const char *extra,
                            int extraLen);
int RB_USB_C_Counter(int counter, const char *data, int dataLen);
int RB_USB_D_Density(int density);
int RB_USB_DirectCommand(const char *data, int dataLen);
int RB_USB_DirectCommandAndResp(const char *data, int dataLen, char *reply);
int RB_USB_FE_EndFormStore(void);
int RB_USB_FI_PrintFormInformation(int form);
int RB_USB_FK_DeleteFormData(int form);
int RB_USB_FP_PrintFormData(int form);
int RB_USB_FR_RetrieveForm(int form);
int RB_USB_FS_StoreFormData(int form, const char *name, int nameLen);
int RB_USB_GP_DirectGraphicPrint(int x, int y, int bytesPerRow, int rows, const char *data, int dataLen);
int RB_USB_GP_DirectGraphicPrintFile(int x, int y, const char *file, int fileLen);
int RB_USB_JD_DisableLabelForm(void);
int RB_USB_JE_EnableLabelForm(void);
int RB_USB_LB_BoxDraw(int xs, int ys, int xe, int ye, int thickness);
int RB_USB_LD_LineDrawBlack(int xs, int ys, int xe, int ye);
int RB_USB_LT_LineDrawDiagonal(int xs, int ys, int xe, int ye, int thickness);
int RB_USB_P_Print(int count);
int RB_USB_Q_PaperLength(int widthMm, int heightMm);
int RB_USB_ResetPrinter(void);
int RB_USB_S_SelectSpeed(int speed);
int RB_USB_SerialPortSetup(int baudRate, char parity, int dataBits, int stopBits);
int RB_USB_TD_DateRecall(void);
int RB_USB_TD_DateRecall_Option(int mode, const short *first, const short *second, const short *third,
                                char delimiter);
int RB_USB_TS_SetRealTimeClock(int month, int day, int year, int hour, int minutes, int seconds);
int RB_USB_TT_TimeRecall(void);
int RB_USB_TT_TimeRecall_Option(char hours, char minutes, char seconds, char plus, char delimiter);
int RB_USB_V_DefineVariable(int variable, int printChars);
int RB_USB_Z_PrintDirection(char direction);

#ifdef __cplusplus
}
#endif

#endif

// The document's HTML design report (command 2413): the design's figures gathered from its
// stitch-object list, a page path asked with the save dialog (starting in the "Html" data folder),
// the two pictures written beside the page (outputtool/reportpictures.h) and the page written as a
// text file (output/core/reportpage.h). No message on any failure.
#pragma once

class CDocument;
class CStitch;

// 1 when the page was written; 0 for a document that is no design, without design data, stitch
// objects or thread colours, when the dialog is cancelled or when the page cannot be written.
int reportWriteHtml(CDocument* document);
// Asks for the page's path. Each buffer holds MAX_PATH bytes: the page path, its file title (name
// without extension) and the two picture paths beside it ("<title>_sti.gif", "<title>_simu.gif").
// The chosen folder becomes the "Html" data folder; the current directory is kept. 1 when a file
// was chosen, 0 when cancelled or when a path would not fit.
int reportChooseFile(char* pagePath, char* fileTitle, char* designPicturePath, char* simulationPicturePath);
// The thread length of a stitch object's members in metres; 0 for no object or no member group.
double reportGroupLength(CStitch* stitch);

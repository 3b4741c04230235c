// What the viewer says, word for word.

export const NO_FILE = "The office hasn't attached a file to this document.";
export const INSECURE_IMAGE = 'This image link is not a secure web address, so it was not opened.';
export const INSECURE_DOCUMENT = 'This document link is not a secure web address, so it was not opened.';
export const UNSHOWN_TYPE = "This file type can't be shown in the app.";
export const WORD_UNREADABLE = 'This Word document could not be shown here. Download it to read it.';

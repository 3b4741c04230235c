// Builds the bare viewer page into a temporary folder, as the interface itself is built.

import { buildBarePage } from '../bare-page.mjs';

export const buildViewerPage = () => buildBarePage(new URL('.', import.meta.url));

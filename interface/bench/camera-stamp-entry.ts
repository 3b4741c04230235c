// What the camera stamp benchmark times: painting, encoding and Base64 of one frame.
export { stampPhoto } from '../src/lib/camera/paint-stamp';
export { defaultStampSettings } from '../src/lib/camera/stamp';
